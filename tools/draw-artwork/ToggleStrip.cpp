#include "Artwork.h"

namespace
{
constexpr int frameSize = 50;
constexpr int frameCount = 3;

// The slot takes columns 16 to 33 and rows 0 to 40 of every frame; the rest stays clear.
const juce::Rectangle<float> slot { 16.0f, 0.0f, 18.0f, 41.0f };
constexpr float outlineWidth = 2.0f;
constexpr float ballDiameter = 14.0f;
// The ball's centre row in frames 0, 1 and 2: bottom, middle and top of the slot.
constexpr float ballCentreRows[frameCount] { 31.5f, 20.5f, 9.5f };
// How deep the grey stops at the slot's ends reach in.
constexpr float endStopDepth = 8.0f;

juce::Path pill (juce::Rectangle<float> area)
{
    juce::Path p;
    p.addRoundedRectangle (area, 0.5f * area.getWidth());
    return p;
}

void drawSlot (juce::Graphics& g, juce::Rectangle<float> frameSlot)
{
    g.setGradientFill ({ juce::Colour (0xffa3a9b2), 0.0f, frameSlot.getY(),
                         juce::Colour (0xff565b63), 0.0f, frameSlot.getBottom(), false });
    g.fillPath (pill (frameSlot));

    const auto inside = frameSlot.reduced (outlineWidth);
    g.setColour (juce::Colour (0xff030405));
    g.fillPath (pill (inside));

    // The slot's end stops, seen wherever the ball is not.
    juce::Graphics::ScopedSaveState clipToInside (g);
    g.reduceClipRegion (pill (inside));
    g.setGradientFill ({ juce::Colour (0xff5a6068), 0.0f, inside.getY(),
                         juce::Colour (0xff33373d), 0.0f, inside.getY() + endStopDepth, false });
    g.fillRect (inside.withHeight (endStopDepth));
    g.setGradientFill ({ juce::Colour (0xff2a2e33), 0.0f, inside.getBottom() - endStopDepth,
                         juce::Colour (0xff4a4f57), 0.0f, inside.getBottom(), false });
    g.fillRect (inside.withTrimmedTop (inside.getHeight() - endStopDepth));

    // Shade under the slot's upper lip, so that the inside reads as recessed.
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, inside.getY(),
                         juce::Colours::transparentBlack, 0.0f, inside.getY() + 5.0f, false });
    g.fillRect (inside);
}

void drawBall (juce::Graphics& g, juce::Rectangle<float> frameSlot, float centreY)
{
    const auto centreX = frameSlot.getCentreX();
    const auto ball = juce::Rectangle<float> (ballDiameter, ballDiameter).withCentre ({ centreX, centreY });

    {
        juce::Graphics::ScopedSaveState clipToInside (g);
        g.reduceClipRegion (pill (frameSlot.reduced (outlineWidth)));
        juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 3, { 0, 2 }).drawForPath (g, pill (ball));
    }

    // Dark gunmetal lit from the upper left.
    juce::ColourGradient body (juce::Colour (0xffaab0b8), centreX - 2.5f, centreY - 3.5f,
                               juce::Colour (0xff0c0d0f), centreX + 5.0f, centreY + 6.0f, true);
    body.addColour (0.35, juce::Colour (0xff4c5159));
    body.addColour (0.75, juce::Colour (0xff1d1f23));
    g.setGradientFill (body);
    g.fillEllipse (ball);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (ball.reduced (0.4f), 0.8f);

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.fillEllipse (juce::Rectangle<float> (3.0f, 2.2f).withCentre ({ centreX - 2.5f, centreY - 4.0f }));
}
} // namespace

juce::Image drawToggleStrip (int scale)
{
    auto image = blankArtwork (frameSize, frameSize * frameCount, scale);
    juce::Graphics g (image);
    drawInUnits (g, scale);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        const auto top = (float) (frame * frameSize);
        const auto frameSlot = slot.translated (0.0f, top);

        juce::Graphics::ScopedSaveState clipToFrame (g);
        g.reduceClipRegion (frameSlot.toNearestInt());
        drawSlot (g, frameSlot);
        drawBall (g, frameSlot, top + ballCentreRows[frame]);
    }

    return image;
}
