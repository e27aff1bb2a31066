// The trim's selector below the floor's, and what the editor says of the trim it applies:
// a click turns TRIM to its other setting as a host records it, and the readout under the
// input meter follows the trim while it is on or still letting go.
#include "EditorInspector.h"
#include "support/HostRecord.h"
#include "support/ProcessorHelpers.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// TRIM's place among the parameters a host sees.
constexpr int trimIndex = 9;

struct TrimSelectorFixture : ::testing::Test
{
    TorvoAudioProcessor processor;
    std::unique_ptr<TorvoAudioProcessorEditor> editor { static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()) };
    TrimSelector& selector = EditorInspector::trimSelector (*editor);

    void click()
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 12.0f }, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &selector, &selector, juce::Time::getCurrentTime(), { 30.0f, 12.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        selector.mouseDown (event);
    }
};
}

TEST_F (TrimSelectorFixture, AClickTurnsTrimToItsOtherSettingAsOneRecordedChange)
{
    EXPECT_EQ (selector.text(), "Off");
    for (const auto* expected : { "Auto", "Off" })
    {
        SCOPED_TRACE (expected);
        HostRecord record (processor, trimIndex);
        click();
        EXPECT_EQ (record.events, (std::vector<std::string> { "begin", std::string ("value ") + expected, "end" }));
        EXPECT_EQ (selector.text(), expected);
    }

    // Host automation moves it as well.
    setPlain (processor, TorvoParameters::trim, (float) TorvoParameters::trimAuto);
    EXPECT_EQ (selector.text(), "Auto");
}

TEST_F (TrimSelectorFixture, TheReadoutSaysTheTrimWhileItIsOnOrLettingGo)
{
    struct Case { float trimSetting, appliedDb; const char* shown; };
    const Case cases[] = {
        { 0.0f, 0.0f, "" },              { 1.0f, 0.0f, "Trim 0.0 dB" },  { 1.0f, 6.23f, "Trim +6.2 dB" },
        { 1.0f, -11.96f, "Trim -12.0 dB" }, { 0.0f, 3.5f, "Trim +3.5 dB" }, { 0.0f, 0.0f, "" },
    };
    auto& readout = EditorInspector::trimReadout (*editor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        setPlain (processor, TorvoParameters::trim, c.trimSetting);
        processor.meterTrim = c.appliedDb;
        editor->timerCallback();
        EXPECT_EQ (readout.getText(), c.shown);
    }
}
