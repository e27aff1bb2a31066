#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A vertical bar meter for one value in dB, with a scale on its left, an optional
// latching clip indicator above and a caption strip below. It shows only what it is
// handed: no measuring, smoothing or peak hold.
class FlatLevelMeter final : public juce::Component
{
public:
    FlatLevelMeter();
    ~FlatLevelMeter() override;

    // Callers keep minDb below maxDb: the bar and the scale divide by the difference.
    void setRange (float newMinDb, float newMaxDb);
    void setLevel (float newLevelDb);
    void setInverted (bool shouldBeInverted);
    void setBarColour (juce::Colour newBarColour);
    void setBackgroundColour (juce::Colour newBackgroundColour);
    void setLabel (const juce::String& newLabel);
    void setShowClip (bool shouldShowClip);

    // Paints this colour under everything else and makes the meter opaque, so that its
    // owner need not paint behind it. It must be what the owner shows there.
    void setBackdropColour (juce::Colour newBackdropColour);

    float getLevel() const noexcept   { return levelDb; }
    bool isClipped() const noexcept   { return clipped; }

    // Tick values in dB, ascending, for a bar box of the given height in pixels.
    std::vector<float> buildTicks (int barHeightPx) const;

    // A tick's label: rounded to whole dB, halves away from zero, positive values with "+".
    static juce::String tickLabel (float tickDb);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layOut();
    void updateBar();
    float drawnBarLength() const;
    juce::Rectangle<int> barBoxArea() const;
    juce::Rectangle<int> clipBoxArea() const;
    juce::Rectangle<int> captionStrip() const;
    void paintScale (juce::Graphics& g) const;
    void paintClipIndicator (juce::Graphics& g) const;
    void paintCaption (juce::Graphics& g) const;

    float minDb;
    float maxDb;
    float levelDb;
    bool inverted;
    bool showClip;
    bool clipped;
    juce::String label;
    juce::Colour barColour;
    juce::Colour backgroundColour;
    juce::Colour backdropColour;

    // Made when the size, range, label or level change, so that painting makes nothing.
    std::vector<int> tickRows;
    juce::GlyphArrangement tickLabels;
    juce::GlyphArrangement clipText;
    juce::GlyphArrangement captionText;
    juce::Path barBox;
    juce::Path clipBox;
    juce::Path bar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatLevelMeter)
};
