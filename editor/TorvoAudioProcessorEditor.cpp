/*
 * Builds the window, binds its sliders to the processor's parameters and lays everything out in
 * fixed coordinates. The constructor sets the size first, which runs resized(), then gives each
 * control, meter and label its look and starts the timer last, when all that a tick touches is
 * ready. From then on the timer moves the meters and the graph's histories, while paint() only
 * draws the graph. Host scales pass through setScaleFactor() and setHostScale() to the base class,
 * so the layout never deals with them.
 */
#include "editor/TorvoAudioProcessorEditor.h"

#include "editor/EditorScale.h"
#include "processor/TorvoParameters.h"
#include "skins/TorvoFont.h"

#include <BinaryData.h>
#include <BinaryData2x.h>

namespace
{
const juce::Colour captionColour { 0xffaabbcc };
const juce::Colour levelBackground { 0xff0d1e2e };
const juce::Colour gainBackground { 0xff1e1208 };
}

// getParameter() gives null for an ID the processor has not registered, so the floor and trim
// parameters must exist before an editor is made. floorSelector receives a reference to
// floorControl, which is declared before it and therefore already built.
TorvoAudioProcessorEditor::TorvoAudioProcessorEditor (TorvoAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      lowThresholdKnobLookAndFeel (BinaryData::knob_low_threshold_png, BinaryData::knob_low_threshold_pngSize, juce::Colour (0xff1a9a8a),
                                  BinaryData2x::knob_low_threshold_png, BinaryData2x::knob_low_threshold_pngSize),
      lowGainKnobLookAndFeel (BinaryData::knob_low_gain_png, BinaryData::knob_low_gain_pngSize, juce::Colour (0xffd4822a),
                             BinaryData2x::knob_low_gain_png, BinaryData2x::knob_low_gain_pngSize),
      compThresholdKnobLookAndFeel (BinaryData::knob_comp_threshold_png, BinaryData::knob_comp_threshold_pngSize, juce::Colour (0xff2a6a9a),
                                   BinaryData2x::knob_comp_threshold_png, BinaryData2x::knob_comp_threshold_pngSize),
      ratioToggleLookAndFeel (3, false),
      attackToggleLookAndFeel (2, true),
      releaseToggleLookAndFeel (2, true),
      floorControl (*p.parameters.getParameter (TorvoParameters::floor)),
      floorSelector (*p.parameters.getParameter (TorvoParameters::floor), floorControl),
      trimSelector (*p.parameters.getParameter (TorvoParameters::trim))
{
    // Places every child before it is configured.
    setSize (fixedWidth, fixedHeight);

    using Style = juce::Slider::SliderStyle;
    // Both gain faders share faderLookAndFeel. The three switches further down pass true for
    // readOnly, so their value boxes show a setting but take no typing.
    setUpControl (inputGainSlider, Style::LinearVertical, false, 60, 20, faderLookAndFeel, inputGainAttachment, "INPUT_GAIN", inputGainLabel, "Input Gain");
    setUpControl (lowGainSlider, Style::Rotary, false, 100, 20, lowGainKnobLookAndFeel, lowGainAttachment, "LOW_GAIN", lowGainLabel, "Low Gain");
    setUpControl (lowThresholdSlider, Style::Rotary, false, 100, 20, lowThresholdKnobLookAndFeel, lowThresholdAttachment, "LOW_THRESHOLD", lowThresholdLabel, "Low Threshold");
    setUpControl (compThresholdSlider, Style::Rotary, false, 100, 20, compThresholdKnobLookAndFeel, compThresholdAttachment, "COMP_THRESHOLD", compThresholdLabel, "Threshold");
    setUpControl (compRatioSlider, Style::LinearVertical, true, 60, 18, ratioToggleLookAndFeel, compRatioAttachment, "COMP_RATIO", compRatioLabel, "Ratio");
    setUpControl (compAttackSlider, Style::LinearVertical, true, 60, 18, attackToggleLookAndFeel, compAttackAttachment, "COMP_ATTACK", compAttackLabel, "Attack");
    setUpControl (compReleaseSlider, Style::LinearVertical, true, 60, 18, releaseToggleLookAndFeel, compReleaseAttachment, "COMP_RELEASE", compReleaseLabel, "Release");
    setUpControl (makeupGainSlider, Style::LinearVertical, false, 60, 20, faderLookAndFeel, makeupGainAttachment, "MAKEUP_GAIN", makeupGainLabel, "Makeup Gain");

    // The ranges are in decibels. Gain runs up from 0 to 18 and GR down from 0 to -18, so only GR
    // is inverted; the clip display is for the two signal levels.
    setUpMeter (inputMeter, -60.0f, 0.0f, false, juce::Colour (0xff4cc96a), levelBackground, "Input", true);
    setUpMeter (gainMeter, 0.0f, 18.0f, false, juce::Colour (0xffe05a5a), gainBackground, "Gain", false);
    setUpMeter (grMeter, -18.0f, 0.0f, true, juce::Colour (0xff2a6a9a), gainBackground, "GR", false);
    setUpMeter (outputMeter, -60.0f, 0.0f, false, juce::Colour (0xffd4c84a), levelBackground, "Output", true);

    // The version macro is a string literal, joined to the title by the compiler.
    setUpLabel (titleLabel, "Torvo - One, By Brindle Plugins - V" JucePlugin_VersionString);

    // One entry more than kept: the newest goes in before the oldest goes out. So the
    // timer never allocates.
    for (auto* history : { &inputHistory, &outputHistory, &levellerHistory, &lowThresholdHistory, &compThresholdHistory, &floorHistory })
        history->reserve (historyLength + 1);

    // Later children lie in front of earlier ones, and this one covers the part of the graph that
    // changes.
    addAndMakeVisible (floorControl);
    addAndMakeVisible (floorSelector);
    setUpLabel (floorLabel, "Floor");
    addAndMakeVisible (trimSelector);
    setUpLabel (trimLabel, "Trim");
    setUpLabel (trimReadout, {});
    trimReadout.setFont (regularFont (11.0f));
    // Fills the readout before the first tick. shownTrimDb starts as NaN, so with the trim off and
    // at 0 dB this returns early and the empty text set above stays.
    showTrim();

    // Every 33 ms is about 30 ticks a second. With one history entry per two ticks, 240 entries
    // last 240 x 66 ms, or 15.8 seconds.
    startTimer (33);
}

TorvoAudioProcessorEditor::~TorvoAudioProcessorEditor()
{
    // A slider keeps only a reference to its skin, so the skins are taken off here, while sliders
    // and skins all still exist; the members are destroyed after this body has run.
    for (auto* slider : { &inputGainSlider, &makeupGainSlider, &lowGainSlider, &lowThresholdSlider,
                          &compThresholdSlider, &compRatioSlider, &compAttackSlider, &compReleaseSlider })
        slider->setLookAndFeel (nullptr);

    // No tick may reach a half-destroyed editor.
    stopTimer();
}

// The skin and the attachment's slot are the caller's members: the slider refers to the skin
// without owning it, while the slot owns the attachment made here.
void TorvoAudioProcessorEditor::setUpControl (juce::Slider& slider, juce::Slider::SliderStyle style, bool readOnly,
                                              int boxWidth, int boxHeight, juce::LookAndFeel& skin,
                                              std::unique_ptr<Attachment>& attachment, const char* parameterId,
                                              juce::Label& caption, const juce::String& captionText)
{
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, readOnly, boxWidth, boxHeight);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setLookAndFeel (&skin);
    addAndMakeVisible (slider);
    // The attachment gives the slider the parameter's range and current value, so neither is set
    // by hand. An ID that the processor does not know cannot be attached.
    attachment = std::make_unique<Attachment> (audioProcessor.parameters, parameterId, slider);
    setUpLabel (caption, captionText);
}

void TorvoAudioProcessorEditor::setUpMeter (FlatLevelMeter& meter, float minDb, float maxDb, bool inverted,
                                            juce::Colour bar, juce::Colour background, const juce::String& label, bool showClip)
{
    meter.setRange (minDb, maxDb);

    // Gain reduction hangs from the top.
    if (inverted)
        meter.setInverted (true);

    meter.setBarColour (bar);
    meter.setBackgroundColour (background);
    meter.setLabel (label);
    meter.setShowClip (showClip);
    // The editor is black behind its meters; they paint that themselves, so a meter's
    // repaint does not paint the editor too.
    meter.setBackdropColour (juce::Colours::black);
    addAndMakeVisible (meter);
}

// Also used for the readout, whose smaller font must therefore be set after this call, or the
// 12-point one would replace it.
void TorvoAudioProcessorEditor::setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (regularFont (12.0f));
    label.setColour (juce::Label::textColourId, captionColour);
    addAndMakeVisible (label);
}

void TorvoAudioProcessorEditor::setScaleFactor (float hostScale)
{
    // Once set, the flag stays set for the editor's life. Calls with 1, 1.5 and 1 again pass on no
    // scale, then 1.5, then 1.
    hostHasGivenAScale = hostHasGivenAScale || hostScale != 1.0f;
    setHostScale (hostHasGivenAScale ? std::optional (hostScale) : std::nullopt);
}

void TorvoAudioProcessorEditor::setHostScale (std::optional<float> hostScale)
{
    // There can be no host scale for two reasons: none was given, or fromHost() returned none for
    // the one given.
    const auto host = hostScale ? editor_scale::fromHost (*hostScale) : std::nullopt;
    // The base class is named on purpose: this class's own setScaleFactor() calls setHostScale(),
    // so calling it here would never end.
    juce::AudioProcessorEditor::setScaleFactor (editor_scale::choose (editor_scale::ofThisSession (host)));
}

void TorvoAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The graph is no child component. It draws straight onto the editor in the editor's
    // coordinates, which is why the timer repaints an area of the editor for it.
    graph.paint (g);
}

void TorvoAudioProcessorEditor::resized()
{
    // A wrapper that carries the size through a fractional scale and back can round it up
    // by a unit (JUCE's VST3 wrapper, from 1.75 to another scale): it is put back.
    if (getWidth() != fixedWidth || getHeight() != fixedHeight)
    {
        // setSize() calls resized() again, now with the right size, and that inner call places the
        // children. Going on here would only place them twice.
        setSize (fixedWidth, fixedHeight);
        return;
    }

    // Meters and faders all end at y 300. Each caption is 12 high, and a knob or switch starts
    // right below its own: 20 + 12 = 32, 182 + 12 = 194.
    inputMeter.setBounds (20, 20, 50, 280);
    inputGainLabel.setBounds (90, 20, 70, 12);
    inputGainSlider.setBounds (90, 52, 50, 248);
    lowThresholdLabel.setBounds (170, 20, 100, 12);
    lowThresholdSlider.setBounds (170, 32, 100, 120);
    lowGainLabel.setBounds (170, 182, 100, 12);
    lowGainSlider.setBounds (170, 194, 100, 120);
    gainMeter.setBounds (290, 20, 50, 280);
    compThresholdLabel.setBounds (390, 20, 100, 12);
    compThresholdSlider.setBounds (390, 32, 100, 120);
    compRatioLabel.setBounds (410, 182, 60, 12);
    compRatioSlider.setBounds (410, 194, 60, 68);
    compAttackLabel.setBounds (500, 20, 60, 12);
    compAttackSlider.setBounds (500, 32, 60, 68);
    compReleaseLabel.setBounds (500, 120, 60, 12);
    compReleaseSlider.setBounds (500, 132, 60, 68);
    // Below the compressor's switches, a hundred pixels under Release as Release is under Attack.
    floorLabel.setBounds (500, 220, 60, 12);
    // 60 x 24 holds selector_box::area, which ends at 59.5 across and 21.5 down.
    floorSelector.setBounds (500, 232, 60, 24);
    trimLabel.setBounds (500, 262, 60, 12);
    trimSelector.setBounds (500, 274, 60, 24);
    // Under the input meter and its fader, above the graph.
    trimReadout.setBounds (20, 302, 120, 14);
    grMeter.setBounds (590, 20, 50, 280);
    makeupGainLabel.setBounds (660, 20, 70, 12);
    makeupGainSlider.setBounds (660, 52, 50, 248);
    outputMeter.setBounds (740, 20, 50, 280);
    titleLabel.setBounds (10, 570, getWidth() - 20, 24);
    // The graph's area is already in editor coordinates, so it serves as the child's bounds
    // unchanged.
    floorControl.setBounds (HistoryGraph::changingArea());
}
