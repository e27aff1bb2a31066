#pragma once

#include "editor/FlatLevelMeter.h"
#include "editor/FloorControl.h"
#include "editor/FloorSelector.h"
#include "editor/HistoryGraph.h"
#include "editor/TrimSelector.h"
#include "processor/TorvoAudioProcessor.h"
#include "skins/FaderLookAndFeel.h"
#include "skins/KnobLookAndFeel.h"
#include "skins/ToggleLookAndFeel.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The plug-in's fixed 800 x 600 window: eight skinned controls bound to the parameters,
// the floor's and the trim's selectors, four level meters, the trim the input gets and a
// history graph of the last 16 seconds or so, in which the floor is set too.
class TorvoAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                        public juce::Timer
{
public:
    explicit TorvoAudioProcessorEditor (TorvoAudioProcessor&);
    ~TorvoAudioProcessorEditor() override;

    // Its size in its own units, at any scale.
    static constexpr int fixedWidth = 800, fixedHeight = 600;

    // The scale a host asks for. JUCE's wrappers pass 1 for a host that has said nothing,
    // so a 1 counts only from a host that has given another scale before.
    void setScaleFactor (float hostScale) override;
    // The editor takes the host's scale where there is one, else the user's, else the desktop's.
    void setHostScale (std::optional<float> hostScale);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void setUpControl (juce::Slider&, juce::Slider::SliderStyle, bool readOnly, int boxWidth, int boxHeight,
                       juce::LookAndFeel&, std::unique_ptr<Attachment>&, const char* parameterId,
                       juce::Label& caption, const juce::String& captionText);
    void setUpMeter (FlatLevelMeter&, float minDb, float maxDb, bool inverted,
                     juce::Colour bar, juce::Colour background, const juce::String& label, bool showClip);
    void setUpLabel (juce::Label&, const juce::String& text);
    // The floor's line in the graph, in dB; -inf for none.
    float shownFloorDb() const;
    // Under the input meter, while the trim is on or still letting go: what it applies.
    void showTrim();

    TorvoAudioProcessor& audioProcessor;
    bool hostHasGivenAScale = false;

    // Each skin is declared before the controls that use it, so it outlives them;
    // each attachment after its control, so it goes first.
    FaderLookAndFeel faderLookAndFeel;
    juce::Slider inputGainSlider;
    juce::Label inputGainLabel;
    std::unique_ptr<Attachment> inputGainAttachment;

    KnobLookAndFeel lowThresholdKnobLookAndFeel;
    KnobLookAndFeel lowGainKnobLookAndFeel;
    juce::Slider lowGainSlider;
    juce::Slider lowThresholdSlider;
    juce::Label lowGainLabel;
    juce::Label lowThresholdLabel;
    std::unique_ptr<Attachment> lowGainAttachment;
    std::unique_ptr<Attachment> lowThresholdAttachment;

    KnobLookAndFeel compThresholdKnobLookAndFeel;
    juce::Slider compThresholdSlider;
    juce::Label compThresholdLabel;
    std::unique_ptr<Attachment> compThresholdAttachment;

    ToggleLookAndFeel ratioToggleLookAndFeel;
    ToggleLookAndFeel attackToggleLookAndFeel;
    ToggleLookAndFeel releaseToggleLookAndFeel;
    juce::Slider compRatioSlider;
    juce::Label compRatioLabel;
    std::unique_ptr<Attachment> compRatioAttachment;
    juce::Slider compAttackSlider;
    juce::Slider compReleaseSlider;
    juce::Label compAttackLabel;
    juce::Label compReleaseLabel;
    std::unique_ptr<Attachment> compAttackAttachment;
    std::unique_ptr<Attachment> compReleaseAttachment;

    juce::Slider makeupGainSlider;
    juce::Label makeupGainLabel;
    std::unique_ptr<Attachment> makeupGainAttachment;

    FlatLevelMeter inputMeter;
    FlatLevelMeter gainMeter;
    FlatLevelMeter grMeter;
    FlatLevelMeter outputMeter;

    juce::Label titleLabel;

    // Oldest entry first, at most historyLength entries: one every second timer tick.
    static constexpr size_t historyLength = 240;
    // The graph has room for every entry, so that a tick never makes it grow.
    static_assert (historyLength <= (size_t) HistoryGraph::maxEntries);
    std::vector<float> inputHistory;
    std::vector<float> outputHistory;
    std::vector<float> levellerHistory;
    std::vector<float> lowThresholdHistory;
    std::vector<float> compThresholdHistory;
    std::vector<float> floorHistory;
    int historyDivider = 0;

    HistoryGraph graph;
    FloorControl floorControl;
    // After the graph's control, whose menu it opens.
    FloorSelector floorSelector;
    juce::Label floorLabel;
    TrimSelector trimSelector;
    juce::Label trimLabel;
    juce::Label trimReadout;
    // What the readout says, to a tenth of a decibel; NaN while it says nothing.
    float shownTrimDb = std::numeric_limits<float>::quiet_NaN();

    friend struct EditorInspector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoAudioProcessorEditor)
};
