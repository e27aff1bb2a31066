// The floor's selector among the compressor's switches: what it says and draws as FLOOR
// moves, and what its menu and the mouse wheel do to FLOOR, as a host records it.
#include "EditorInspector.h"
#include "support/HostRecord.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// FLOOR's place among the parameters a host sees.
constexpr int floorIndex = 8;

struct FloorSelectorFixture : ::testing::Test
{
    TorvoAudioProcessor processor;
    std::unique_ptr<TorvoAudioProcessorEditor> editor { static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()) };
    FloorSelector& selector = EditorInspector::floorSelector (*editor);

    juce::Image render() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // The columns, in editor pixels, in which the box's text puts ink: light pixels
    // between the box's top and bottom edges, left of its arrow.
    std::vector<int> textColumns (const juce::Image& image) const
    {
        const auto box = selector.getBounds();
        std::vector<int> columns;
        for (int x = box.getX() + 2; x < box.getRight() - 9; ++x)
            for (int y = box.getY() + 4; y < box.getY() + 21; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.35f)
                {
                    columns.push_back (x);
                    break;
                }
        return columns;
    }

    void wheel (float deltaY)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 12.0f }, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &selector, &selector, juce::Time::getCurrentTime(), { 30.0f, 12.0f },
                                      juce::Time::getCurrentTime(), 0, false);
        selector.mouseWheelMove (event, { 0.0f, deltaY, false, false, false });
    }
};

bool isFloorBlue (juce::Colour c)
{
    return c.getBlue() > c.getRed() + 40 && c.getBlue() > 120;
}
}

// The box says the setting in the parameter's words and digits, a level with its unit, as
// host automation moves it, and fits the longest level inside itself; its outline is the
// floor line's blue while there is a floor.
TEST_F (FloorSelectorFixture, SaysOffAutoOrTheLevelAsFloorMoves)
{
    struct Case { float setting; const char* text; bool on; };
    const Case cases[] = {
        { -80.0f, "Off", false }, { -20.0f, "Auto", true }, { -50.0f, "-50.0 dB", true },
        { -79.9f, "-79.9 dB", true }, { -20.1f, "-20.1 dB", true }, { -80.0f, "Off", false },
    };

    std::map<std::string, std::vector<int>> inkByText;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setPlain (processor, "FLOOR", c.setting);
        EXPECT_EQ (selector.text(), c.text);

        const auto image = render();
        const auto box = selector.getBounds();
        // The middle of the box's top edge, and of its left edge.
        EXPECT_EQ (isFloorBlue (image.getPixelAt (box.getCentreX(), box.getY() + 2)), c.on);
        EXPECT_EQ (isFloorBlue (image.getPixelAt (box.getX(), box.getY() + 12)), c.on);

        const auto columns = textColumns (image);
        ASSERT_FALSE (columns.empty());
        EXPECT_GE (columns.front(), box.getX() + 4) << "room on the left";
        EXPECT_LE (columns.back(), box.getRight() - 12) << "room before the arrow";
        inkByText[c.text] = columns;
    }

    EXPECT_NE (inkByText["Off"], inkByText["Auto"]);
    EXPECT_NE (inkByText["Auto"], inkByText["-50.0 dB"]);
    EXPECT_GT (inkByText["-79.9 dB"].size(), inkByText["Off"].size());
}

// A state the host restores moves the box, and an editor opened later shows the setting.
TEST_F (FloorSelectorFixture, FollowsARestoredStateAndOpensWithTheSetting)
{
    setPlain (processor, "FLOOR", -20.0f);
    juce::MemoryBlock autoState;
    processor.getStateInformation (autoState);
    setPlain (processor, "FLOOR", -45.0f);
    EXPECT_EQ (selector.text(), "-45.0 dB");

    processor.setStateInformation (autoState.getData(), (int) autoState.getSize());
    EXPECT_EQ (selector.text(), "Auto");

    setPlain (processor, "FLOOR", -62.5f);
    editor.reset();
    editor.reset (static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()));
    EXPECT_EQ (EditorInspector::floorSelector (*editor).text(), "-62.5 dB");
}

// Each choice of the menu a click on the box opens, the graph's own, is one change the
// host records, and the box says it.
TEST_F (FloorSelectorFixture, EachChoiceOfItsMenuIsOneRecordedChange)
{
    auto menu = EditorInspector::floorControl (*editor).menu();
    struct Case { const char* item; const char* parameterText; const char* shown; };
    for (const auto& c : { Case { "-45 dB", "-45.0", "-45.0 dB" }, Case { "Auto: follows the room's noise", "Auto", "Auto" },
                           Case { "-30 dB", "-30.0", "-30.0 dB" }, Case { "Off", "Off", "Off" } })
    {
        SCOPED_TRACE (c.item);
        HostRecord record (processor, floorIndex);
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            if (i.getItem().text == c.item)
                i.getItem().action();

        EXPECT_EQ (record.events, (std::vector<std::string> { "begin", std::string ("value ") + c.parameterText, "end" }));
        EXPECT_EQ (selector.text(), c.shown);
    }
}

// The wheel moves a set level by a decibel a notch, each notch one recorded change, and
// stops short of Off and Auto; at Off or Auto it changes nothing.
TEST_F (FloorSelectorFixture, TheWheelMovesASetLevelOnly)
{
    struct Case { float from, deltaY, to; };
    const Case cases[] = {
        { -50.0f, 0.2f, -49.0f }, { -50.0f, -0.2f, -51.0f }, { -20.5f, 0.2f, -20.1f }, { -79.5f, -0.2f, -79.9f },
        { -80.0f, 0.2f, -80.0f }, { -20.0f, -0.2f, -20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " by " + juce::String (c.deltaY));
        setPlain (processor, "FLOOR", c.from);
        HostRecord record (processor, floorIndex);
        wheel (c.deltaY);
        EXPECT_NEAR (plainValue (processor, "FLOOR"), c.to, 0.001f);
        EXPECT_EQ (record.events.size(), c.from == c.to ? 0u : 3u);
    }
}
