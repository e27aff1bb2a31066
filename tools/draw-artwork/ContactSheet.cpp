/*
 * Composes one tall picture from the encoded artwork: a row of enlarged 1x images, then the same
 * panel of live sliders painted twice, at single and double size. drawContactSheet builds the
 * panel first, because the panel's size and the decoded images' sizes fix the sheet's dimensions
 * and the top of each band. The panel owns both the skins and the sliders that use them, and is
 * painted straight into the sheet without ever being put in a window.
 */
#include "ContactSheet.h"

#include "skins/FaderLookAndFeel.h"
#include "skins/KnobLookAndFeel.h"
#include "skins/ToggleLookAndFeel.h"
#include "skins/TorvoFont.h"

#include <memory>
#include <vector>

namespace
{
const juce::Colour sheetBackground { 0xff16181c };
const juce::Colour captionColour { 0xff8a96a4 };
constexpr int margin = 24;
constexpr int captionHeight = 18;
constexpr int zoom = 4;

juce::Image decode (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
}

void caption (juce::Graphics& g, const juce::String& text, int x, int y)
{
    g.setColour (captionColour);
    g.setFont (regularFont (12.0f));
    g.drawText (text, x, y, 600, captionHeight, juce::Justification::centredLeft, false);
}

// Returns the right edge of what it drew.
int drawEnlarged (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    // The frame is drawn one pixel outside this area, so it covers none of the image. Low
    // resampling quality keeps each source pixel a hard-edged 4 x 4 block.
    const juce::Rectangle<int> area (x, y, image.getWidth() * zoom, image.getHeight() * zoom);

    g.setColour (juce::Colour (0xff262a30));
    g.drawRect (area.expanded (1));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, area.toFloat());
    return area.getRight();
}

// The controls set up as the editor sets them up, each at a value of its own.
class ControlsPanel final : public juce::Component
{
public:
    ControlsPanel (const EncodedArtwork& art, const EncodedArtwork& art2x)
        : lowThresholdKnob (art.knobLowThreshold.getData(), (int) art.knobLowThreshold.getSize(), juce::Colour (0xff1a9a8a),
                            art2x.knobLowThreshold.getData(), (int) art2x.knobLowThreshold.getSize()),
          lowGainKnob (art.knobLowGain.getData(), (int) art.knobLowGain.getSize(), juce::Colour (0xffd4822a),
                       art2x.knobLowGain.getData(), (int) art2x.knobLowGain.getSize()),
          compThresholdKnob (art.knobCompThreshold.getData(), (int) art.knobCompThreshold.getSize(), juce::Colour (0xff2a6a9a),
                             art2x.knobCompThreshold.getData(), (int) art2x.knobCompThreshold.getSize()),
          fader (art.faderCap.getData(), (int) art.faderCap.getSize(), art2x.faderCap.getData(), (int) art2x.faderCap.getSize()),
          ratioToggle (3, false, art.toggleStrip.getData(), (int) art.toggleStrip.getSize(),
                       art2x.toggleStrip.getData(), (int) art2x.toggleStrip.getSize()),
          timingToggle (2, true, art.toggleStrip.getData(), (int) art.toggleStrip.getSize(),
                        art2x.toggleStrip.getData(), (int) art2x.toggleStrip.getSize())
    {
        // The knobs along the top, the faders and the switches below them.
        int x = 0;

        // Each add function returns the x for the next control, so x runs on across all three
        // skins: nine knobs, 110 apart, end at 990, which becomes the panel's width.
        for (auto* knob : { &lowThresholdKnob, &lowGainKnob, &compThresholdKnob })
            for (auto position : { 0.0, 0.5, 1.0 })
                x = addKnob (*knob, position, x);

        const auto width = x;
        x = 0;

        for (auto gain : { -12.0, 0.0, 7.5 })
            x = addFader (gain, x);

        // Kept so that both rows of switches start at the same x: three faders, 60 apart, plus the
        // gap of 30 give 210.
        const auto togglesLeft = x + 30;
        x = togglesLeft;

        for (auto value : { 0, 1, 2 })
            x = addToggle (ratioToggle, { "Soft", "Hard", "Limiter" }, value, x, lowerRowTop);

        x = togglesLeft;

        for (auto value : { 0, 1 })
            x = addToggle (timingToggle, { "Fast", "Slow" }, value, x, lowerRowTop + 90);

        setSize (width, lowerRowTop + faderHeight);
    }

    ~ControlsPanel() override
    {
        // Detaches every slider while its skin still exists; a LookAndFeel must not be destroyed
        // while components still use it.
        for (auto& slider : sliders)
            slider->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

private:
    static constexpr int lowerRowTop = 140;
    static constexpr int faderHeight = 248;

    // The vector holds pointers, so the returned reference stays valid when later sliders make the
    // vector grow.
    juce::Slider& addSlider (juce::LookAndFeel& skin, juce::Slider::SliderStyle style,
                             juce::Rectangle<int> bounds, int textBoxWidth, int textBoxHeight, bool readOnly)
    {
        auto& slider = *sliders.emplace_back (std::make_unique<juce::Slider> (style, juce::Slider::TextBoxBelow));
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, readOnly, textBoxWidth, textBoxHeight);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        slider.setLookAndFeel (&skin);
        slider.setBounds (bounds);
        addAndMakeVisible (slider);
        return slider;
    }

    int addKnob (juce::LookAndFeel& skin, double position, int x)
    {
        auto& knob = addSlider (skin, juce::Slider::Rotary, { x, 0, 100, 120 }, 100, 20, false);
        knob.setRange (-48.0, 0.0, 0.1);
        // Position runs from 0 to 1 over the range: 0.5 gives -24.
        knob.setValue (-48.0 + 48.0 * position, juce::dontSendNotification);
        return x + 110;
    }

    int addFader (double gain, int x)
    {
        auto& slider = addSlider (fader, juce::Slider::LinearVertical, { x, lowerRowTop, 50, faderHeight }, 60, 20, false);
        slider.setRange (-12.0, 12.0, 0.1);
        slider.setValue (gain, juce::dontSendNotification);
        return x + 60;
    }

    int addToggle (juce::LookAndFeel& skin, const juce::StringArray& names, int value, int x, int y)
    {
        auto& toggle = addSlider (skin, juce::Slider::LinearVertical, { x, y, 60, 68 }, 60, 18, true);
        toggle.setRange (0.0, (double) (names.size() - 1), 1.0);
        // The names are captured by copy, because the slider calls this function after the
        // caller's temporary list is gone.
        toggle.textFromValueFunction = [names] (double v) { return names[juce::roundToInt (v)]; };
        toggle.setValue ((double) value, juce::dontSendNotification);
        // A new slider already stands at 0, so setting 0 changes nothing and would leave the text
        // made before the function was assigned. The explicit update shows the name for that value
        // too.
        toggle.updateText();
        return x + 64;
    }

    // The skins are declared before the sliders, so the sliders are destroyed first; keep that
    // order.
    KnobLookAndFeel lowThresholdKnob, lowGainKnob, compThresholdKnob;
    FaderLookAndFeel fader;
    ToggleLookAndFeel ratioToggle, timingToggle;
    std::vector<std::unique_ptr<juce::Slider>> sliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsPanel)
};
void drawPanel (juce::Graphics& g, juce::Component& panel, juce::Point<int> topLeft, float scale)
{
    // Restores origin, scale and clip on return, so the next caption and panel are placed in sheet
    // pixels again.
    juce::Graphics::ScopedSaveState state (g);
    // The origin is moved before scaling, so topLeft counts in sheet pixels; the other way round,
    // a scale of 2 would double it.
    g.setOrigin (topLeft);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The panel's background fills whatever the clip allows.
    g.reduceClipRegion (panel.getLocalBounds());
    panel.paintEntireComponent (g, true);
}
} // namespace

juce::Image drawContactSheet (const EncodedArtwork& art, const EncodedArtwork& art2x)
{
    ControlsPanel panel (art, art2x);
    const juce::Image images[] { decode (art.knobLowThreshold), decode (art.knobLowGain),
                                 decode (art.knobCompThreshold), decode (art.faderCap),
                                 decode (art.toggleStrip) };

    auto imagesWidth = 0;
    auto imagesHeight = 0;

    for (const auto& image : images)
    {
        // Each image brings its own right-hand margin, matching the step in the drawing loop
        // below: a 128-pixel knob takes 4 * 128 + 24 = 536.
        imagesWidth += zoom * image.getWidth() + margin;
        imagesHeight = juce::jmax (imagesHeight, zoom * image.getHeight());
    }

    // Every band leaves captionHeight free directly above its top, and the captions are drawn in
    // that strip.
    const auto imagesTop = margin + captionHeight;
    const auto panelTop = imagesTop + imagesHeight + margin + captionHeight;
    const auto zoomedTop = panelTop + panel.getHeight() + margin + captionHeight;

    // The wider of the image row and the doubled panel decides the width. With the panel at 990
    // and the images summing to 1912, the panel wins: 24 + 2 * 990 + 24 = 2028.
    juce::Image sheet (juce::Image::RGB, margin + juce::jmax (imagesWidth, 2 * panel.getWidth() + margin),
                       zoomedTop + 2 * panel.getHeight() + margin, true);
    juce::Graphics g (sheet);
    g.fillAll (sheetBackground);

    caption (g, "Images at 4x", margin, margin);
    auto x = margin;

    for (const auto& image : images)
        x = drawEnlarged (g, image, x, imagesTop) + margin;

    caption (g, "Controls at 1x, as in the editor", margin, panelTop - captionHeight);
    drawPanel (g, panel, { margin, panelTop }, 1.0f);

    caption (g, "Controls at 2x, from the 2x images", margin, zoomedTop - captionHeight);
    drawPanel (g, panel, { margin, zoomedTop }, 2.0f);
    return sheet;
}
