/*
 * Draws a vertical level meter with a dB scale, a clip box that latches and a caption, all from
 * shapes and text prepared in advance. layOut() turns size, range and label into cached paths,
 * tick rows and glyphs; updateBar() rebuilds only the bar from the current level; paint() draws
 * what these two left behind. Changes of size, range or label therefore go through layOut(), while
 * setLevel(), meant for frequent calls, touches the bar alone. Inverted, the bar hangs from the
 * top and the clip box is neither drawn nor clickable.
 */
#include "editor/FlatLevelMeter.h"

#include "skins/TorvoFont.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Pixel layout: the scale takes the 24 pixels left of the bar box, the clip box
    // the 14 rows above it, and the caption strip the 20 rows below it.
    constexpr int barLeft = 24;
    // One row more than clipBoxHeight, which leaves a free row between the clip box and the bar
    // box.
    constexpr int barTop = 14;
    constexpr int barBottomMargin = 20;
    constexpr int clipBoxHeight = 13;
    constexpr int captionTopMargin = 16;
    // Taller than the 16 visible rows, so the strip runs off the bottom edge.
    constexpr int captionHeight = 20;
    constexpr float cornerSize = 3.0f;
    constexpr float tickMarkLeft = 20.0f;
    constexpr float tickMarkLength = 7.0f;
    constexpr float labelWidth = 19.0f;
    constexpr float labelHeight = 14.0f;
    // At the minimum size the bar box still measures 16 by 66 pixels, so its width and height stay
    // positive.
    constexpr int minWidth = 40;
    constexpr int minHeight = 100;
    constexpr float tickToleranceDb = 0.01f;
    constexpr float minTickGapPx = 10.0f;

    const juce::Colour tickMarkColour { 0xff445566 };
    const juce::Colour gridLineColour { 0x22aabbcc };
    const juce::Colour tickLabelColour { 0xffccddee };
    const juce::Colour clipIdleFill { 0xffb08080 };
    const juce::Colour clipIdleText { 0xffeecccc };
    const juce::Colour clipLatchedFill { 0xffd04040 };
    const juce::Colour captionFill { 0xff111111 };
}

FlatLevelMeter::FlatLevelMeter()
    : minDb (-60.0f),
      maxDb (0.0f),
      levelDb (-60.0f),
      inverted (false),
      showClip (true),
      clipped (false),
      barColour (0xff1a9a8a),
      backgroundColour (0xff0d1e2e)
{
    setOpaque (false);
}

FlatLevelMeter::~FlatLevelMeter() = default;

void FlatLevelMeter::setRange (float newMinDb, float newMaxDb)
{
    // newMaxDb must lie above newMinDb: the tick gaps, the tick rows and the bar length are all
    // divided by their difference.
    minDb = newMinDb;
    maxDb = newMaxDb;
    levelDb = juce::jlimit (minDb, maxDb, levelDb);
    layOut();
    repaint();
}

void FlatLevelMeter::setLevel (float newLevelDb)
{
    // Taken before the level changes, to be compared afterwards. A bar box 100 pixels high with a
    // range of -60 to 0 dB gives 50 pixels at -30 dB.
    const auto lengthBefore = drawnBarLength();
    const auto clippedBefore = clipped;

    // Gain-reduction meters hang from the top and have no clip indicator.
    if (! inverted && showClip && newLevelDb > maxDb)
        clipped = true;

    // Clamped only after the clip test, which needs the raw value: once limited to maxDb, no level
    // could exceed it.
    levelDb = juce::jlimit (minDb, maxDb, newLevelDb);

    // Called on every timer tick: only what looks different is repainted.
    if (drawnBarLength() != lengthBefore)
    {
        updateBar();
        repaint (barBoxArea());
    }

    // True only for the level that sets the latch; later overs find it set and repaint nothing
    // here. A click in mouseUp() releases it.
    if (clipped != clippedBefore)
        repaint (clipBoxArea());
}

void FlatLevelMeter::setInverted (bool shouldBeInverted)
{
    inverted = shouldBeInverted;
    // Ticks and labels are the same in both directions, so the bar is all that needs rebuilding.
    updateBar();
    repaint();
}

void FlatLevelMeter::setBarColour (juce::Colour newBarColour)
{
    barColour = newBarColour;
    repaint();
}

void FlatLevelMeter::setBackgroundColour (juce::Colour newBackgroundColour)
{
    backgroundColour = newBackgroundColour;
    repaint();
}

void FlatLevelMeter::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    layOut();
    repaint();
}

void FlatLevelMeter::setShowClip (bool shouldShowClip)
{
    // The latch is left as it is: a clip caught earlier shows again when the box comes back.
    showClip = shouldShowClip;
    repaint();
}

void FlatLevelMeter::setBackdropColour (juce::Colour newBackdropColour)
{
    backdropColour = newBackdropColour;
    // An opaque component promises JUCE to cover its whole area, so nothing behind it is drawn.
    // Only a backdrop without transparency, filled in by paint(), can keep that promise.
    setOpaque (backdropColour.isOpaque());
    repaint();
}

std::vector<float> FlatLevelMeter::buildTicks (int barHeightPx) const
{
    // In dB: every 6 dB up to -18, every 3 dB from -18 upwards.
    static const float refs[] = { -78.0f, -72.0f, -66.0f, -60.0f, -54.0f, -48.0f, -42.0f,
                                  -36.0f, -30.0f, -24.0f, -18.0f, -15.0f, -12.0f, -9.0f,
                                  -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 15.0f,
                                  18.0f, 21.0f, 24.0f };
    // Finest first: the first step whose ticks stay 10 pixels apart wins.
    static const float steps[] = { 3.0f, 6.0f, 9.0f, 12.0f, 18.0f, 30.0f };

    const auto span = maxDb - minDb;
    const auto holds = [] (const std::vector<float>& list, float value)
    {
        return std::any_of (list.begin(), list.end(),
                            [value] (float v) { return std::abs (v - value) <= tickToleranceDb; });
    };

    for (const auto step : steps)
    {
        std::vector<float> ticks;

        for (const auto r : refs)
        {
            // A multiple of the step may leave a remainder just above 0 or just below the step,
            // hence the two comparisons below. With a step of 6, -18 leaves 0 and stays, while -15
            // leaves 3 and goes.
            const auto m = std::fmod (std::abs (r), step);
            const auto inRange = r >= minDb - tickToleranceDb && r <= maxDb + tickToleranceDb;

            if (inRange && (m < tickToleranceDb || step - m < tickToleranceDb))
                ticks.push_back (r);
        }

        // Both ends are always labelled, even when they are off the step.
        if (! holds (ticks, minDb))
            ticks.push_back (minDb);

        // The tolerance in holds() prevents a near-duplicate of an end, whose tiny gap would make
        // every step look too crowded.
        if (! holds (ticks, maxDb))
            ticks.push_back (maxDb);

        // The ends were appended last, and the gap test below compares neighbours in ascending
        // order.
        std::sort (ticks.begin(), ticks.end());

        // A single tick remains when both ends lie within the tolerance of each other.
        auto tooClose = ticks.size() < 2;

        // For -60 to 0 dB on 120 pixels, step 3 puts ticks 3 dB or 6 pixels apart and fails; step
        // 6 gives 12 pixels and is taken.
        for (size_t i = 1; i < ticks.size() && ! tooClose; ++i)
            tooClose = (ticks[i] - ticks[i - 1]) / span * static_cast<float> (barHeightPx) < minTickGapPx;

        if (! tooClose)
            return ticks;
    }

    // No step fits, so the ends alone are labelled, whatever their distance.
    return { minDb, maxDb };
}

juce::String FlatLevelMeter::tickLabel (float tickDb)
{
    // std::lround takes halves away from zero; juce::roundToInt would take them to even.
    const auto k = static_cast<int> (std::lround (tickDb));

    if (k > 0)
        return "+" + juce::String (k);

    return juce::String (k);
}

void FlatLevelMeter::mouseUp (const juce::MouseEvent& e)
{
    if (inverted || ! showClip)
        return;

    // The clip box's rows 0 to 13 inclusive: one row more than the 13 that are painted.
    if (e.x >= barLeft && e.x < getWidth() && e.y >= 0 && e.y <= clipBoxHeight)
    {
        clipped = false;
        repaint();
    }
}

void FlatLevelMeter::paint (juce::Graphics& g)
{
    // layOut() stops at the same limits, so below them the cached shapes would be missing or
    // belong to another size.
    if (getWidth() < minWidth || getHeight() < minHeight)
        return;

    if (! backdropColour.isTransparent())
        g.fillAll (backdropColour);

    g.setColour (backgroundColour);
    g.fillPath (barBox);

    g.setColour (barColour);
    if (! bar.isEmpty())
        g.fillPath (bar);

    // Drawn after the bar, so that the translucent grid lines show across it.
    paintScale (g);

    // A repaint of the bar alone skips the parts that lie elsewhere.
    if (! inverted && showClip && g.clipRegionIntersects (clipBoxArea()))
        paintClipIndicator (g);

    if (g.clipRegionIntersects (captionStrip()))
        paintCaption (g);
}

void FlatLevelMeter::resized()
{
    // setBounds() changes the size and so leads back into resized(), where the last branch does
    // the layout. A size of 30 by 50 becomes 40 by 100 in one step.
    if (getWidth() < minWidth)
        setBounds (getX(), getY(), minWidth, std::max (getHeight(), minHeight));
    else if (getHeight() < minHeight)
        setBounds (getX(), getY(), getWidth(), minHeight);
    else
        layOut();
}

juce::Rectangle<int> FlatLevelMeter::barBoxArea() const
{
    return { barLeft, barTop, getWidth() - barLeft, getHeight() - barTop - barBottomMargin };
}

juce::Rectangle<int> FlatLevelMeter::clipBoxArea() const
{
    return { barLeft, 0, getWidth() - barLeft, clipBoxHeight };
}

juce::Rectangle<int> FlatLevelMeter::captionStrip() const
{
    return { 0, getHeight() - captionTopMargin, getWidth(), captionHeight };
}

void FlatLevelMeter::layOut()
{
    // Setters may call this before the component has a size; resized() does the layout once there
    // is one.
    if (getWidth() < minWidth || getHeight() < minHeight)
        return;

    const auto box = barBoxArea().toFloat();
    barBox.clear();
    barBox.addRoundedRectangle (box, cornerSize);
    // Room for the bar, a shape of as many elements, so that a new level allocates nothing.
    bar = barBox;

    clipBox.clear();
    clipBox.addRoundedRectangle (clipBoxArea().toFloat(), cornerSize);

    const auto addText = [] (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                             juce::Rectangle<float> area, juce::Justification justification)
    {
        // tickLabels gathers the glyphs of every tick, so only those added from this index on may
        // be moved. The text is set at the origin, cut to the width without an ellipsis, then
        // justified into its area.
        const auto first = glyphs.getNumGlyphs();
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
        glyphs.justifyGlyphs (first, glyphs.getNumGlyphs() - first, area.getX(), area.getY(),
                              area.getWidth(), area.getHeight(), justification);
    };

    const auto scaleFont = regularFont (11.0f);
    tickRows.clear();
    tickLabels.clear();

    for (const auto tick : buildTicks (getHeight() - barTop - barBottomMargin))
    {
        // The limit matters for ticks that buildTicks() accepted slightly outside the range.
        const auto fraction = juce::jlimit (0.0f, 1.0f, (tick - minDb) / (maxDb - minDb));
        // Truncated so that every tick lands on a whole pixel row.
        const auto y = static_cast<int> (box.getBottom() - fraction * box.getHeight());
        tickRows.push_back (y);
        addText (tickLabels, scaleFont, tickLabel (tick),
                 { 0.0f, static_cast<float> (y) - labelHeight / 2.0f, labelWidth, labelHeight },
                 juce::Justification::centredRight);
    }

    clipText.clear();
    addText (clipText, regularFont (10.0f), "CLIP", clipBoxArea().toFloat(), juce::Justification::centred);

    captionText.clear();
    addText (captionText, scaleFont, label, captionStrip().toFloat(), juce::Justification::centred);

    // Must come last: bar still holds the copy of the whole box made above, and would be painted
    // as full.
    updateBar();
}

float FlatLevelMeter::drawnBarLength() const
{
    const auto fraction = juce::jlimit (0.0f, 1.0f, (levelDb - minDb) / (maxDb - minDb));
    // Inverted, the distance from maxDb counts: -12 dB in a range of -60 to 0 on 100 pixels hangs
    // 20 pixels down.
    const auto length = (inverted ? 1.0f - fraction : fraction) * static_cast<float> (getHeight() - barTop - barBottomMargin);

    // Half a pixel or less would only smear the box's edge.
    return length > 0.5f ? length : 0.0f;
}

void FlatLevelMeter::updateBar()
{
    bar.clear();
    const auto length = drawnBarLength();

    // The exact comparison works because drawnBarLength() returns a literal zero for anything too
    // short to draw.
    if (length == 0.0f || getWidth() < minWidth || getHeight() < minHeight)
        return;

    const auto barBottom = static_cast<float> (getHeight() - barBottomMargin);
    const auto top = inverted ? static_cast<float> (barTop) : barBottom - length;
    bar.addRoundedRectangle (juce::Rectangle<float> (static_cast<float> (barLeft), top,
                                                     static_cast<float> (getWidth() - barLeft), length),
                             cornerSize);
}

void FlatLevelMeter::paintScale (juce::Graphics& g) const
{
    const auto gridWidth = static_cast<float> (getWidth() - barLeft);

    for (const auto row : tickRows)
    {
        const auto y = static_cast<float> (row);

        g.setColour (tickMarkColour);
        // Runs from x = 20 to 27, so it reaches 3 pixels into the bar box.
        g.fillRect (tickMarkLeft, y, tickMarkLength, 1.0f);

        g.setColour (gridLineColour);
        g.fillRect (static_cast<float> (barLeft), y, gridWidth, 1.0f);
    }

    // The labels lie wholly left of the bar box, so a repaint for a new level need not draw their
    // glyphs.
    if (g.clipRegionIntersects ({ 0, 0, barLeft, getHeight() }))
    {
        g.setColour (tickLabelColour);
        tickLabels.draw (g);
    }
}

void FlatLevelMeter::paintClipIndicator (juce::Graphics& g) const
{
    g.setColour (clipped ? clipLatchedFill : clipIdleFill);
    g.fillPath (clipBox);

    g.setColour (clipped ? juce::Colours::white : clipIdleText);
    clipText.draw (g);
}

void FlatLevelMeter::paintCaption (juce::Graphics& g) const
{
    g.setColour (captionFill);
    g.fillRect (captionStrip());

    g.setColour (juce::Colours::white);
    captionText.draw (g);
}
