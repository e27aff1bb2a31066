/*
 * Checks the editor against a real processor: its layout, parameter bindings, meters, graph and
 * floor controls. Each test gets a new processor and editor from the fixture. Most set parameters
 * or publish meter values, call the timer by hand, and then read the editor's state through
 * EditorInspector or look at pixels of a snapshot. The order matters: published values reach the
 * meters on a timer call and the graph's histories on every second one, so a picture must be
 * rendered after the ticks. Pixel positions assume the 800 by 600 layout at scale 1.
 */
#include "EditorInspector.h"
#include "support/ProcessorHelpers.h"
#include "support/SavedPicture.h"
#include "support/SpeechLikeSignal.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
// Indices for EditorInspector::history, in the order of its array. The tests also loop from input
// to compThreshold, so a new entry belongs inside that span only if it is filled like the others.
enum History { input, output, leveller, lowThreshold, compThreshold };

struct EditorFixture : ::testing::Test
{
    TorvoAudioProcessor processor;
    // Declared after the processor, so that the editor is destroyed first. createEditor hands over
    // ownership, and the cast to the concrete type is not checked.
    std::unique_ptr<TorvoAudioProcessorEditor> editor { static_cast<TorvoAudioProcessorEditor*> (processor.createEditor()) };

    // At scale 1.0 a pixel's position in the picture is its position in the editor.
    juce::Image render() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // Stands in for the audio thread by writing the processor's meter values, in dB, with the
    // reduction as a negative number. Nothing shows until the timer is called.
    void publish (float in, float boost, float reduction, float out)
    {
        processor.meterInput = in;
        processor.meterLeveller = boost;
        processor.meterCompressor = reduction;
        processor.meterOutput = out;
    }

    void entries (int count)
    {
        // The histories take one value every second tick, so each entry needs two calls.
        for (int i = 0; i < 2 * count; ++i)
            editor->timerCallback();
    }

    juce::Component* child (const juce::String& text)
    {
        for (auto* c : editor->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c); label != nullptr && label->getText() == text)
                return c;
        return nullptr;
    }

    // The slider's text box is its first Label child; the result is null when it has none.
    static juce::Label* valueBox (juce::Slider& slider)
    {
        for (auto* c : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label;
        return nullptr;
    }
};

bool isTinted (juce::Colour c, juce::Colour towards)
{
    // Closer to the given colour than the panel it sits on.
    const juce::Colour panel (0xff0d1117);
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    // Distances are summed over red, green and blue. For the green 4cc96a the panel is 330 away,
    // so a pixel passes below 300. The margin lets softened line edges count while the bare panel
    // does not.
    return distance (c, towards) < distance (panel, towards) - 30;
}
}

TEST_F (EditorFixture, ChildrenSitAtTheirBoundsInOrderWithoutOverlap)
{
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_FALSE (editor->isResizable());

    // Listed in child order, on which the other tests rely: each of the first eight controls has
    // an even index with its caption next, then come the meters at 16 to 19, the title at 20 and
    // the floor and trim parts at 21 to 26. A child inserted earlier shifts all of these numbers.
    const juce::Rectangle<int> expected[] = {
        { 90, 52, 50, 248 },  { 90, 20, 70, 12 },    // input gain fader, caption
        { 170, 194, 100, 120 }, { 170, 182, 100, 12 }, // low gain
        { 170, 32, 100, 120 },  { 170, 20, 100, 12 },  // low threshold
        { 390, 32, 100, 120 },  { 390, 20, 100, 12 },  // comp threshold
        { 410, 194, 60, 68 },   { 410, 182, 60, 12 },  // ratio
        { 500, 32, 60, 68 },    { 500, 20, 60, 12 },   // attack
        { 500, 132, 60, 68 },   { 500, 120, 60, 12 },  // release
        { 660, 52, 50, 248 },   { 660, 20, 70, 12 },   // makeup gain
        { 20, 20, 50, 280 }, { 290, 20, 50, 280 }, { 590, 20, 50, 280 }, { 740, 20, 50, 280 }, // meters
        { 10, 570, 780, 24 },                          // title
        { 54, 318, 692, 244 },                         // the floor's control, over the graph
        { 500, 232, 60, 24 },   { 500, 220, 60, 12 },  // the floor's selector, caption
        { 500, 274, 60, 24 },   { 500, 262, 60, 12 },  // the trim's selector, caption
        { 20, 302, 120, 14 },                          // the trim applied, under the input meter
    };

    const auto& children = editor->getChildren();
    ASSERT_EQ (children.size(), (int) std::size (expected));
    for (int i = 0; i < children.size(); ++i)
    {
        EXPECT_EQ (children[i]->getBounds(), expected[i]) << "child " << i;
        // Each pair is compared once. Shared edges are allowed: the low threshold's caption ends
        // at 20 + 12 = 32, where its knob begins.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE (children[i]->getBounds().intersects (children[j]->getBounds())) << i << " overlaps " << j;
    }

    const char* captions[] = { "Input Gain", "Low Gain", "Low Threshold", "Threshold", "Ratio", "Attack", "Release", "Makeup Gain" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (dynamic_cast<juce::Label*> (children[2 * i + 1])->getText(), captions[i]);
    EXPECT_EQ (dynamic_cast<juce::Label*> (children[20])->getText(), "Torvo - One, By Brindle Plugins - V1.4.0");
    // The floor's and the trim's captions look as the switches' do.
    auto& releaseCaption = dynamic_cast<juce::Label&> (*children[13]);
    for (const auto& [child, text] : { std::pair { 23, "Floor" }, std::pair { 25, "Trim" } })
    {
        auto& caption = dynamic_cast<juce::Label&> (*children[child]);
        EXPECT_EQ (caption.getText(), text);
        EXPECT_EQ (caption.getFont(), releaseCaption.getFont());
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), releaseCaption.findColour (juce::Label::textColourId));
        EXPECT_EQ (caption.getJustificationType(), releaseCaption.getJustificationType());
    }
}

TEST_F (EditorFixture, EveryControlIsBoundToItsParameter)
{
    // The last field is a plain value other than the default, so that both directions of the
    // binding have a change to carry.
    struct Binding { int child; const char* id; juce::Slider::SliderStyle style; float other; };
    const Binding bindings[] = {
        { 0, "INPUT_GAIN", juce::Slider::LinearVertical, 5.5f },
        { 2, "LOW_GAIN", juce::Slider::Rotary, 12.0f },
        { 4, "LOW_THRESHOLD", juce::Slider::Rotary, -40.0f },
        { 6, "COMP_THRESHOLD", juce::Slider::Rotary, -18.5f },
        { 8, "COMP_RATIO", juce::Slider::LinearVertical, 2.0f },
        { 10, "COMP_ATTACK", juce::Slider::LinearVertical, 1.0f },
        { 12, "COMP_RELEASE", juce::Slider::LinearVertical, 1.0f },
        { 14, "MAKEUP_GAIN", juce::Slider::LinearVertical, -3.0f },
    };

    for (const auto& b : bindings)
    {
        SCOPED_TRACE (b.id);
        auto& slider = dynamic_cast<juce::Slider&> (*editor->getChildren()[b.child]);
        EXPECT_EQ (slider.getSliderStyle(), b.style);
        // Read before anything is changed, while the new processor still holds its default.
        const auto defaultValue = plainValue (processor, b.id);

        setPlain (processor, b.id, b.other);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), b.other);

        // The other direction, from slider to parameter. The synchronous notification makes the
        // listeners run before this returns, so the next line can check at once.
        slider.setValue (defaultValue, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plainValue (processor, b.id), defaultValue);

        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_FLOAT_EQ ((float) slider.getDoubleClickReturnValue(), defaultValue);
    }
}

TEST_F (EditorFixture, ValueBoxesShowParameterTextsAndOnlyTheSwitchesAreReadOnly)
{
    struct Box { int child; const char* text; bool editable; int width, height; };
    // The texts are those of a new processor's default values.
    const Box boxes[] = {
        { 0, "0.0", true, 50, 20 }, { 2, "6.0", true, 100, 20 }, { 4, "-24.0", true, 100, 20 }, { 6, "0.0", true, 100, 20 },
        { 8, "Soft", false, 60, 18 }, { 10, "Fast", false, 60, 18 }, { 12, "Fast", false, 60, 18 }, { 14, "0.0", true, 50, 20 },
    };

    for (const auto& b : boxes)
    {
        SCOPED_TRACE (b.child);
        auto& slider = dynamic_cast<juce::Slider&> (*editor->getChildren()[b.child]);
        auto* box = valueBox (slider);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getText(), b.text);
        EXPECT_EQ (box->isEditable(), b.editable);
        EXPECT_EQ (box->getWidth(), b.width);
        EXPECT_EQ (box->getHeight(), b.height);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);
    }

    // The choice's plain value is its index: 0 showed as Soft above, and 2 is Limiter. The box
    // must follow a change made to the parameter, without the slider being touched.
    setPlain (processor, "COMP_RATIO", 2.0f);
    EXPECT_EQ (valueBox (dynamic_cast<juce::Slider&> (*editor->getChildren()[8]))->getText(), "Limiter");
}

TEST_F (EditorFixture, TimerFeedsTheMetersEveryTickAndTheHistoryEverySecond)
{
    publish (-30.0f, 4.0f, -6.0f, 3.0f);
    editor->timerCallback();
    EXPECT_EQ (EditorInspector::meter (*editor, 0).getLevel(), -30.0f);
    EXPECT_EQ (EditorInspector::meter (*editor, 1).getLevel(), 4.0f);
    EXPECT_EQ (EditorInspector::meter (*editor, 2).getLevel(), -6.0f);
    // The bar stops at 0 dB although 3 dB was published; the excess shows as the clip flag
    // instead.
    EXPECT_EQ (EditorInspector::meter (*editor, 3).getLevel(), 0.0f);
    EXPECT_TRUE (EditorInspector::meter (*editor, 3).isClipped());
    // One tick has fed the meters but not yet the histories.
    for (int h = input; h <= compThreshold; ++h)
        EXPECT_TRUE (EditorInspector::history (*editor, h).empty());

    editor->timerCallback();
    // In the enum's order. The output keeps its full 3 dB here, unlike in the meter, and the last
    // two are the default thresholds.
    const std::vector<float> firstEntries[] = { { -30.0f }, { 3.0f }, { 4.0f }, { -24.0f }, { 0.0f } };
    for (int h = input; h <= compThreshold; ++h)
        EXPECT_EQ (EditorInspector::history (*editor, h), firstEntries[h]);
}

TEST_F (EditorFixture, HistoryKeepsTheNewest240EntriesOldestFirst)
{
    // Publishes 0, -1 and so on to -240. With room for 240, the first value falls out, which
    // leaves -1 at the front and -240 at the back.
    for (int i = 0; i < 241; ++i)
    {
        publish ((float) -i, 0.0f, 0.0f, -60.0f);
        entries (1);
    }

    for (int h = input; h <= compThreshold; ++h)
        EXPECT_EQ (EditorInspector::history (*editor, h).size(), 240u);
    EXPECT_EQ (EditorInspector::history (*editor, input).front(), -1.0f);
    EXPECT_EQ (EditorInspector::history (*editor, input).back(), -240.0f);
}

TEST_F (EditorFixture, EmptyGraphShowsPanelGridLabelsAndLegendOnly)
{
    const auto image = render();
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (300, 330), juce::Colour (0xff0d1117));

    // The graph runs from -60 dB at y 560 to 0 dB at y 320, four pixels to the decibel, so a line
    // every 10 dB is one every 40 pixels.
    for (const auto y : { 560, 520, 480, 440, 400, 360, 320 })
    {
        SCOPED_TRACE (y);
        EXPECT_EQ (image.getPixelAt (300, y), juce::Colour (0xff1e2a3a));
        EXPECT_NE (image.getPixelAt (300, y + 3), juce::Colour (0xff1e2a3a));
    }

    // The labels sit in the margin to the left of the panel, right-aligned at x 54.
    auto labelInk = 0;
    // Looks for the text beside the line at y 400. Counting pixels that are not black, instead of
    // comparing them, leaves room for differences in how fonts are drawn.
    for (int x = 20; x < 54; ++x)
        for (int y = 394; y < 406; ++y)
            labelInk += image.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;
    EXPECT_GT (labelInk, 10);

    // Legend: a solid green sample beside "Input", a dashed sample beside "Comp Thr.".
    EXPECT_TRUE (isTinted (image.getPixelAt (672, 332), juce::Colour (0xff4cc96a)));
    EXPECT_TRUE (isTinted (image.getPixelAt (668, 392), juce::Colour (0xffe8a84a)));
    // The same x as in the solid sample above, so here it must fall into the gap between two
    // dashes.
    EXPECT_FALSE (isTinted (image.getPixelAt (672, 392), juce::Colour (0xffe8a84a)));
}

TEST_F (EditorFixture, ThresholdLinesAreDashedAtTheirLevels)
{
    setPlain (processor, "COMP_THRESHOLD", -20.0f);
    setPlain (processor, "LOW_THRESHOLD", -45.0f);
    entries (1);
    const auto image = render();

    // -20 dB lies at y 400, on a grid line, so the row above is read. The grid's own colour would
    // count as tinted towards this amber, at a distance of 344 against a limit of 391, and would
    // hide the gap at x 64.
    EXPECT_TRUE (isTinted (image.getPixelAt (58, 399), juce::Colour (0xffe8a84a)));
    EXPECT_FALSE (isTinted (image.getPixelAt (64, 399), juce::Colour (0xffe8a84a)));
    // One entry is enough for a threshold line to reach the graph's right end, unlike the traces,
    // which grow with their entries.
    EXPECT_TRUE (isTinted (image.getPixelAt (738, 399), juce::Colour (0xffe8a84a)));
    // -45 dB is at 320 + 45 * 4 = 500, half-way between two grid lines.
    EXPECT_TRUE (isTinted (image.getPixelAt (58, 500), juce::Colour (0xffe8e8e8)));
    EXPECT_FALSE (isTinted (image.getPixelAt (64, 500), juce::Colour (0xffe8e8e8)));
}

// The floor the leveller uses, while it has one, as a dashed line with its name and level;
// none at Off, where the editor is the release before it (FloorOffTests).
TEST_F (EditorFixture, TheFloorIsADashedLineWithItsNameWhileItIsOn)
{
    const juce::Colour floorBlue (0xff6aa0e0);
    // A level is drawn as set, with or without audio; Auto where the leveller found the room.
    struct Case { float setting, publishedDb; bool shown; };
    const auto none = -std::numeric_limits<float>::infinity();
    // The first case has nothing published, so its line can come only from the setting. The second
    // is Auto, at the top of the range, and follows the published -42.2 dB. The third is Off, at
    // the bottom, and must stay hidden although a level is published.
    for (const auto c : { Case { -42.0f, none, true }, Case { -20.0f, -42.2f, true }, Case { -80.0f, -42.0f, false } })
    {
        SCOPED_TRACE (c.setting);
        setPlain (processor, "FLOOR", c.setting);
        processor.meterFloor = c.publishedDb;
        entries (1);
        const auto image = render();
        // 320 + 42 * 4. The published -42.2 dB falls less than a pixel lower, so one row serves
        // both cases.
        const auto y = 488; // -42 dB

        EXPECT_EQ (isTinted (image.getPixelAt (58, y), floorBlue), c.shown);
        EXPECT_EQ (isTinted (image.getPixelAt (738, y), floorBlue), c.shown);
        EXPECT_FALSE (isTinted (image.getPixelAt (64, y), floorBlue));
        // Above the line's left end, where only the panel and a grid line lie without it.
        auto labelInk = 0;
        for (int x = 62; x < 90; ++x)
            for (int row = y - 12; row < y - 2; ++row)
            {
                const auto pixel = image.getPixelAt (x, row);
                // Rows 476 to 485 include the grid line at 480, so its colour is left out along
                // with the panel's.
                labelInk += pixel != juce::Colour (0xff0d1117) && pixel != juce::Colour (0xff1e2a3a) ? 1 : 0;
            }
        EXPECT_EQ (labelInk > 10, c.shown) << labelInk;
    }
}

// A click in the graph offers the floor's settings; each sets FLOOR as one change.
TEST_F (EditorFixture, TheFloorsMenuSetsOffAutoOrALevel)
{
    // The map below keeps pointers to this menu's items, so the menu has to outlive it.
    auto menu = EditorInspector::floorControl (*editor).menu();
    std::map<juce::String, juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (i.getItem().action != nullptr)
            items[i.getItem().text] = &i.getItem();

    ASSERT_EQ (items.size(), 11u);
    EXPECT_TRUE (items.at ("Off")->isTicked);

    struct Case { const char* item; const char* shown; };
    for (const auto& c : { Case { "-45 dB", "-45.0" }, Case { "Auto: follows the room's noise", "Auto" }, Case { "-70 dB", "-70.0" },
                           Case { "Off", "Off" } })
    {
        SCOPED_TRACE (c.item);
        // Runs what a click on the item would, without showing the menu.
        items.at (c.item)->action();
        EXPECT_EQ (processor.parameters.getParameter ("FLOOR")->getCurrentValueAsText(), c.shown);
    }
}

// A set level's line can be dragged: four pixels down are a decibel less, from the level
// it had, also for a level below the graph, whose line runs along its bottom.
TEST_F (EditorFixture, TheFloorsLineCanBeDraggedToAnotherLevel)
{
    auto& control = EditorInspector::floorControl (*editor);
    // Turns a height in the editor into the control's own coordinates. The x of 300 is just a
    // point along the line.
    const auto at = [&] (float editorY) { return juce::Point<float> (300.0f, editorY) - control.getPosition().toFloat(); };
    // The first height is where the pointer is now and the second where the button went down; a
    // drag is the difference between them.
    const auto event = [&] (float y, float downAtY)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at (y),
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &control, &control, juce::Time::getCurrentTime(), at (downAtY), juce::Time::getCurrentTime(), 1, true);
    };

    struct Case { float level, pressY, releaseY, expected; };
    // At four pixels to the decibel, 489 to 513 is 6 dB down, from -42 to -48. The -70 dB line is
    // held at the bottom, and 40 pixels up from there give -60, counted from the level and not
    // from where the line is drawn. The last drag would go far past the top and stops at -20.1,
    // just short of Auto at -20.
    for (const auto c : { Case { -42.0f, 489.0f, 513.0f, -48.0f }, Case { -70.0f, 559.0f, 519.0f, -60.0f },
                          Case { -30.0f, 440.0f, 0.0f, -20.1f } })
    {
        SCOPED_TRACE (c.level);
        setPlain (processor, "FLOOR", c.level);
        control.mouseDown (event (c.pressY, c.pressY));
        EXPECT_FLOAT_EQ (plainValue (processor, "FLOOR"), c.level) << "a press alone moves nothing";
        control.mouseDrag (event (c.releaseY, c.pressY));
        control.mouseUp (event (c.releaseY, c.pressY));
        EXPECT_NEAR (plainValue (processor, "FLOOR"), c.expected, 0.01f);
    }
}

TEST_F (EditorFixture, TracesEndAtTheirNewestEntryAndClampToTheEdges)
{
    // +3 dB would lie at y 308, above the panel, so the output's trace has to be held at the top
    // edge. The row at 318 must therefore stay black.
    publish (-33.0f, 18.0f, 0.0f, 3.0f);
    entries (10);
    auto image = render();

    // Input at -33 dB: y 452, ending at x 81.9.
    EXPECT_TRUE (isTinted (image.getPixelAt (79, 452), juce::Colour (0xff4cc96a)));
    EXPECT_FALSE (isTinted (image.getPixelAt (86, 452), juce::Colour (0xff4cc96a)));
    // Output at +3 dB and the boost at 18 dB run along the top edge.
    EXPECT_TRUE (isTinted (image.getPixelAt (70, 321), juce::Colour (0xffe05a5a)));
    EXPECT_EQ (image.getPixelAt (70, 318), juce::Colours::black);

    // With the ten before, this fills all 240 entries, so the trace now reaches the right edge.
    entries (230);
    image = render();
    EXPECT_TRUE (isTinted (image.getPixelAt (742, 452), juce::Colour (0xff4cc96a)));

    publish (-80.0f, 0.0f, 0.0f, -80.0f);
    // A full set of new entries pushes out every old one, so nothing may be left at y 452. At -80
    // dB the traces would lie at y 640 and are held at the bottom.
    entries (240);
    image = render();
    // Traces that run along the same edge cover one another, so either colour will do.
    EXPECT_TRUE (isTinted (image.getPixelAt (400, 559), juce::Colour (0xffd4c84a))
                 || isTinted (image.getPixelAt (400, 559), juce::Colour (0xffe05a5a)));
    EXPECT_FALSE (isTinted (image.getPixelAt (400, 452), juce::Colour (0xff4cc96a)));
}

TEST_F (EditorFixture, MetersShowTheirBarsAndClipBoxes)
{
    publish (6.0f, 9.0f, -18.0f, -60.0f);
    // One tick is enough, as the meters do not wait for the histories.
    editor->timerCallback();
    const auto image = render();

    // Input above range: full green bar and a latched clip box.
    EXPECT_EQ (image.getPixelAt (50, 100), juce::Colour (0xff4cc96a));
    EXPECT_EQ (image.getPixelAt (50, 36), juce::Colour (0xff4cc96a));
    EXPECT_EQ (image.getPixelAt (46, 22), juce::Colour (0xffd04040));
    // Leveller boost half-way: bar in the lower half only.
    EXPECT_EQ (image.getPixelAt (330, 250), juce::Colour (0xffe05a5a));
    // 9 dB is half of the meter's 18, so the bar ends near y 160 and this row shows the bare
    // background.
    EXPECT_EQ (image.getPixelAt (330, 60), juce::Colour (0xff1e1208));
    // Inverted gain-reduction meter at its minimum: full bar from the top.
    EXPECT_EQ (image.getPixelAt (630, 40), juce::Colour (0xff2a6a9a));
    EXPECT_EQ (image.getPixelAt (630, 270), juce::Colour (0xff2a6a9a));
    // Output at the floor: no bar, clip box not latched.
    EXPECT_EQ (image.getPixelAt (780, 270), juce::Colour (0xff0d1e2e));
    EXPECT_EQ (image.getPixelAt (766, 22), juce::Colour (0xffb08080));
}

TEST_F (EditorFixture, RendersAfterSpeechForALook)
{
    processor.prepareToPlay (48000.0, 512);
    const auto speech = speechLikeSignal (2, 48000.0, 16.0);
    juce::MidiBuffer midi;
    // Audio and timer ticks interleaved as in a host: one tick per 33 ms of audio.
    for (int tick = 1, position = 0; position + 512 <= speech.getNumSamples(); ++tick)
    {
        // 33 ms at 48000 Hz are 1584 samples, which is no multiple of 512, so a tick follows three
        // or four blocks: the first comes after 2048 samples and the second after 3584. The end
        // check in both loops drops an incomplete last block.
        for (; position < tick * 1584 && position + 512 <= speech.getNumSamples(); position += 512)
        {
            // processBlock overwrites its buffer, so each block is a copy and the speech stays as
            // it was.
            juce::AudioBuffer<float> block (2, 512);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, speech, c, position, 512);
            processor.processBlock (block, midi);
        }
        editor->timerCallback();
    }

    const auto image = render();
    // More than 200 entries need over 400 ticks, some 13 seconds of audio, so the graph is nearly
    // full in the picture.
    EXPECT_GT (EditorInspector::history (*editor, input).size(), 200u);
    // The picture is kept for a person to look at; only the saving is checked, not what it shows.
    ASSERT_TRUE (savePicture (image, "editor-after-speech.png"));
}
