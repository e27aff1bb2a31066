#include "Artwork.h"

#include <vector>

namespace
{
constexpr int size = 128;
constexpr float centre = 64.0f;

constexpr float edgeRadius = 63.5f;
constexpr float ringOuterRadius = 62.0f;
constexpr float ringInnerRadius = 50.0f;
constexpr float domeRadius = 48.0f;
constexpr float ledInnerRadius = 52.5f;
constexpr float ledOuterRadius = 57.5f;
constexpr float ledHalfWidthDegrees = 2.0f;

juce::Rectangle<float> circle (float radius)
{
    return { centre - radius, centre - radius, 2.0f * radius, 2.0f * radius };
}

juce::Path disc (float radius)
{
    juce::Path p;
    p.addEllipse (circle (radius));
    return p;
}

juce::Path annulus (float innerRadius, float outerRadius)
{
    juce::Path p;
    p.addPieSegment (circle (outerRadius), 0.0f, juce::MathConstants<float>::twoPi, innerRadius / outerRadius);
    return p;
}

juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, float radius)
{
    return { top, centre, centre - radius, bottom, centre, centre + radius, false };
}

void drawRing (juce::Graphics& g)
{
    // A lighter lip outside and inside the ring, lit from above, frames the dark band.
    g.setGradientFill (vertical (juce::Colour (0xff8a9098), juce::Colour (0xff2a2d32), edgeRadius));
    g.fillPath (disc (edgeRadius));

    g.setGradientFill (vertical (juce::Colour (0xff202328), juce::Colour (0xff0f1012), ringOuterRadius));
    g.fillPath (disc (ringOuterRadius));

    g.setGradientFill (vertical (juce::Colour (0xff1c1e22), juce::Colour (0xff50555c), ringInnerRadius));
    g.fillPath (disc (ringInnerRadius + 0.8f));

    g.setColour (juce::Colour (0xff040405));
    g.fillPath (disc (ringInnerRadius - 0.4f));
}

// Fourteen each side of the top, 10 degrees apart, leaving the lowest quarter free.
std::vector<int> segmentAngles()
{
    std::vector<int> angles;

    for (int k = 0; k < 14; ++k)
        for (int side : { -1, 1 })
            angles.push_back (side * (5 + 10 * k));

    return angles;
}

// An LED lens on the ring; an inset above 0 shrinks it towards its middle.
juce::Path ledSegment (int angleDegrees, float inset)
{
    const auto angle = juce::degreesToRadians ((float) angleDegrees);
    const auto halfWidth = juce::degreesToRadians (ledHalfWidthDegrees) * (1.0f - inset);
    const auto outer = ledOuterRadius - inset * 1.5f;
    const auto inner = ledInnerRadius + inset * 1.5f;

    juce::Path p;
    p.addPieSegment (circle (outer), angle - halfWidth, angle + halfWidth, inner / outer);
    return p;
}

void drawLeds (juce::Graphics& g, float hue, const std::function<bool (int)>& isLit)
{
    const auto lit = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f);
    const auto unlit = juce::Colour::fromHSV (hue, 1.0f, 0.25f, 1.0f);

    juce::Graphics::ScopedSaveState clipToRing (g);
    g.reduceClipRegion (annulus (ringInnerRadius, ringOuterRadius));

    juce::Path litSegments;

    for (auto angle : segmentAngles())
    {
        const auto segment = ledSegment (angle, 0.0f);

        if (isLit (angle))
        {
            litSegments.addPath (segment);
            continue;
        }

        g.setColour (unlit);
        g.fillPath (segment);
        // A faint edge gives the dark lens some depth.
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.strokePath (segment, juce::PathStrokeType (0.5f));
    }

    // The light spills onto the ring around the lit segments.
    juce::DropShadow (lit.withAlpha (0.9f), 6, {}).drawForPath (g, litSegments);
    g.setColour (lit);
    g.fillPath (litSegments);
}

void drawLitCores (juce::Graphics& g, float hue, const std::function<bool (int)>& isLit)
{
    // A whiter heart makes a lit segment read as glowing, not just coloured.
    const auto core = juce::Colour::fromHSV (hue, 0.35f, 1.0f, 0.55f);

    g.setColour (core);

    for (auto angle : segmentAngles())
        if (isLit (angle))
            g.fillPath (ledSegment (angle, 0.5f));
}

void drawDome (juce::Graphics& g)
{
    const auto dome = disc (domeRadius);

    {
        // The dome stands out of the ring's recess: a shadow falls below it.
        juce::Graphics::ScopedSaveState clipToRecess (g);
        g.reduceClipRegion (disc (ringInnerRadius - 0.4f));
        juce::DropShadow (juce::Colours::black, 5, { 0, 2 }).drawForPath (g, dome);
    }

    // Mid grey at the upper edge, black from the centre down: light from above.
    juce::ColourGradient body (juce::Colour (0xff6e737b), centre, centre - domeRadius,
                               juce::Colour (0xff050506), centre, centre, false);
    body.addColour (0.45, juce::Colour (0xff2a2d32));
    g.setGradientFill (body);
    g.fillPath (dome);

    // The gloss: a soft, wide reflection of the light in the upper half, fading out
    // well before the centre so that it has no visible edge.
    {
        juce::Graphics::ScopedSaveState squash (g);
        const auto glossCentreY = centre - 0.62f * domeRadius;
        g.reduceClipRegion (dome);
        g.addTransform (juce::AffineTransform::scale (1.0f, 0.55f, centre, glossCentreY));
        juce::ColourGradient gloss (juce::Colours::white.withAlpha (0.36f), centre, glossCentreY,
                                    juce::Colours::white.withAlpha (0.0f), centre, glossCentreY + 40.0f, true);
        gloss.addColour (0.5, juce::Colours::white.withAlpha (0.14f));
        g.setGradientFill (gloss);
        g.fillEllipse (centre - 40.0f, glossCentreY - 40.0f, 80.0f, 80.0f);
    }

    // A rim of light along the top and a faint bounce along the bottom round the shape off.
    juce::Path topRim;
    topRim.addCentredArc (centre, centre, domeRadius - 0.8f, domeRadius - 0.8f, 0.0f,
                          juce::degreesToRadians (-55.0f), juce::degreesToRadians (55.0f), true);
    g.setColour (juce::Colours::white.withAlpha (0.30f));
    g.strokePath (topRim, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path bottomRim;
    bottomRim.addCentredArc (centre, centre, domeRadius - 1.0f, domeRadius - 1.0f, 0.0f,
                             juce::degreesToRadians (130.0f), juce::degreesToRadians (230.0f), true);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.strokePath (bottomRim, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (dome, juce::PathStrokeType (0.8f));
}
} // namespace

juce::Image drawKnobFace (float hue, const std::function<bool (int angleDegrees)>& isLit, int scale)
{
    auto image = blankArtwork (size, size, scale);
    juce::Graphics g (image);
    drawInUnits (g, scale);

    drawRing (g);
    drawLeds (g, hue, isLit);
    drawLitCores (g, hue, isLit);
    drawDome (g);
    return image;
}
