#include "KnobLookAndFeel.h"

#include <cmath>

namespace
{
// Every size of the dot follows the knob's width alone, in units of 1/200 of it.
float unitOf (juce::Rectangle<float> area)
{
    return area.getWidth() / 200.0f;
}

struct GlowLayer
{
    float radius;
    float alpha;
};

// Largest first, so that each brighter layer lies over the fainter one around it.
constexpr GlowLayer glowLayers[] { { 14.0f, 0.12f }, { 10.0f, 0.30f }, { 7.0f, 0.65f } };
constexpr float coreRadius = 5.5f;
constexpr float dotDistance = 60.0f;

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

KnobLookAndFeel::KnobLookAndFeel (const void* imageData, int imageDataSize, juce::Colour colour,
                                  const void* image2xData, int image2xDataSize)
    : knobImage (imageData, imageDataSize, image2xData, image2xDataSize),
      indicatorColour (colour)
{
}

KnobLookAndFeel::~KnobLookAndFeel() = default;

juce::Point<float> KnobLookAndFeel::dotCentre (juce::Rectangle<float> area, float sliderPos,
                                               float rotaryStartAngle, float rotaryEndAngle)
{
    const auto distance = dotDistance * unitOf (area);
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    return { area.getX() + 0.5f * area.getWidth() + distance * std::sin (angle),
             area.getY() + 0.5f * area.getHeight() - distance * std::cos (angle) };
}

void KnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float rotaryStartAngle,
                                        float rotaryEndAngle, juce::Slider&)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();

    // The face never rotates; it is stretched to the area in each direction on its own.
    if (knobImage.isValid())
    {
        const auto& face = knobImage.forPixelsOf (g);
        g.drawImage (face, x, y, width, height, 0, 0, face.getWidth(), face.getHeight());
    }

    const auto unit = unitOf (area);
    const auto centre = dotCentre (area, sliderPos, rotaryStartAngle, rotaryEndAngle);

    for (const auto& layer : glowLayers)
    {
        g.setColour (indicatorColour.withAlpha (layer.alpha));
        fillCircle (g, centre, layer.radius * unit);
    }

    g.setColour (indicatorColour.brighter (0.55f));
    fillCircle (g, centre, coreRadius * unit);
}
