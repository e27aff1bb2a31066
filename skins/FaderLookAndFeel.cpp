#include "FaderLookAndFeel.h"

#include "BinaryData.h"
#include "BinaryData2x.h"

namespace
{
const juce::Colour trackBody { 0xff0a0f18 };
const juce::Colour trackLeftEdge { 0xff050a10 };
const juce::Colour trackRightEdge { 0xff2a3a4a };
} // namespace

FaderLookAndFeel::FaderLookAndFeel()
    : FaderLookAndFeel (BinaryData::fader_knob_png, BinaryData::fader_knob_pngSize,
                        BinaryData2x::fader_knob_png, BinaryData2x::fader_knob_pngSize)
{
}

FaderLookAndFeel::FaderLookAndFeel (const void* capImageData, int capImageDataSize,
                                    const void* cap2xImageData, int cap2xImageDataSize)
    : thumbImage (capImageData, capImageDataSize, cap2xImageData, cap2xImageDataSize)
{
}

FaderLookAndFeel::~FaderLookAndFeel() = default;

void FaderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float minSliderPos, float maxSliderPos,
                                         juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void FaderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                   float, float, float,
                                                   juce::Slider::SliderStyle, juce::Slider&)
{
    // Left unsnapped on purpose: an odd width puts the track's edges on half pixels.
    const auto left = (float) x + 0.5f * (float) width - 2.0f;
    const auto top = (float) y;
    const auto length = (float) height;

    g.setColour (trackBody);
    g.fillRoundedRectangle (left, top, 4.0f, length, 2.0f);
    g.setColour (trackLeftEdge);
    g.fillRect (left, top, 1.0f, length);
    g.setColour (trackRightEdge);
    g.fillRect (left + 3.0f, top, 1.0f, length);
}

void FaderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int, int width, int,
                                              float sliderPos, float, float,
                                              juce::Slider::SliderStyle, juce::Slider&)
{
    if (! thumbImage.isValid())
        return;

    // Whole pixels keep the cap's grooves sharp. The casts truncate toward zero, so a
    // negative offset (a cap reaching above the area) moves down, not up, by the fraction.
    const auto left = (int) ((float) x + 0.5f * (float) width - 0.5f * (float) thumbImage.getWidth());
    const auto top = (int) (sliderPos - 0.5f * (float) thumbImage.getHeight());

    // A larger drawing is shrunk to the cap's size in units, which on a screen of twice the
    // pixels puts each of its pixels on one of the screen's.
    const auto& cap = thumbImage.forPixelsOf (g);
    const auto shrink = (float) thumbImage.getWidth() / (float) cap.getWidth();
    g.drawImageTransformed (cap, juce::AffineTransform::scale (shrink).translated ((float) left, (float) top));
}
