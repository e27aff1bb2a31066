/*
 * Checks the saved state block: its byte layout, what a restore takes from it, which blocks are
 * refused, and how states of earlier releases open. The usual path is save to a MemoryBlock,
 * restore into the same or another processor, then compare plainValues and often the bytes of a
 * second save. Most tests first call setAllAwayFromDefaults, so that a restore that resets a
 * parameter by mistake cannot pass unnoticed. A refused block must leave both the values and the
 * saved bytes as they were.
 */
#include "support/ProcessorHelpers.h"
#include "support/FirstReleaseParameters.h"
#include "support/SmallStackThread.h"
#include "support/StateEnvelope.h"
#include "processor/StateBlock.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

namespace
{
juce::MemoryBlock save (TorvoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (TorvoAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// A restore that never returns would hang the run: it ends the test process instead.
void restoreWithinSeconds (TorvoAudioProcessor& p, const juce::MemoryBlock& block, int seconds)
{
    std::promise<void> finished;
    auto returned = finished.get_future();
    // The thread is detached because joining it would wait for the very call that may not return.
    // It holds references to the caller's processor and block, which is sound on a normal return
    // since the caller waits for the promise.
    std::thread ([&p, &block, done = std::move (finished)]() mutable
    {
        restore (p, block);
        done.set_value();
    }).detach();

    if (returned.wait_for (std::chrono::seconds (seconds)) != std::future_status::ready)
    {
        std::fprintf (stderr, "the restore did not return within %d s\n", seconds);
        // _Exit skips destructors and exit handlers, so the processor is not torn down while the
        // stuck thread is still using it.
        std::_Exit (1);
    }
}

std::vector<float> plainValues (TorvoAudioProcessor& p)
{
    std::vector<float> values;
    // The values follow the order of allIds, which the tests below rely on when they index the
    // result or list it in full.
    for (auto* id : TorvoParameters::allIds)
        values.push_back (plainValue (p, id));
    return values;
}

// Every value differs from its default and lies on the parameter's grid and within its range, so
// it is stored without being snapped to another tenth or clamped.
void setAllAwayFromDefaults (TorvoAudioProcessor& p)
{
    setPlain (p, "INPUT_GAIN", 3.5f);
    setPlain (p, "LOW_GAIN", 12.0f);
    setPlain (p, "LOW_THRESHOLD", -30.5f);
    setPlain (p, "COMP_THRESHOLD", -18.0f);
    setPlain (p, "COMP_RATIO", 2.0f);
    setPlain (p, "COMP_ATTACK", 1.0f);
    setPlain (p, "COMP_RELEASE", 1.0f);
    setPlain (p, "MAKEUP_GAIN", -4.0f);
    setPlain (p, "FLOOR", -45.5f);
    setPlain (p, "TRIM", 1.0f);
}
}

TEST (State, BlockLayoutIsMagicLengthSingleLineXmlAndZero)
{
    TorvoAudioProcessor p;
    const auto block = save (p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // Four bytes of magic, four of length and the closing zero make nine bytes around the text;
    // the reads below need at least those.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length counts the text alone, without the header or the closing zero, and is
    // little-endian on every platform.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.endsWith ("</PARAMS>"));
}

TEST (State, FreshTreeListsEveryParameterSortedById)
{
    TorvoAudioProcessor p;
    // The whole text is compared, so the order of the ids and the form of the numbers, such as
    // "0.0" for a choice, are part of the format.
    EXPECT_EQ (textOf (save (p)),
               R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
               R"(<PARAM id="COMP_ATTACK" value="0.0"/><PARAM id="COMP_RATIO" value="0.0"/>)"
               R"(<PARAM id="COMP_RELEASE" value="0.0"/><PARAM id="COMP_THRESHOLD" value="0.0"/>)"
               R"(<PARAM id="FLOOR" value="-80.0"/>)"
               R"(<PARAM id="INPUT_GAIN" value="0.0"/><PARAM id="LOW_GAIN" value="6.0"/>)"
               R"(<PARAM id="LOW_THRESHOLD" value="-24.0"/><PARAM id="MAKEUP_GAIN" value="0.0"/>)"
               R"(<PARAM id="TRIM" value="0.0"/>)"
               R"(</PARAMS>)");
}

TEST (State, RoundTripRestoresEveryParameter)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    const auto saved = save (p);
    const auto expected = plainValues (p);

    // The second processor starts from the defaults, so each value it ends up with has come from
    // the block.
    TorvoAudioProcessor other;
    restore (other, saved);
    EXPECT_EQ (plainValues (other), expected);

    // The same processor must also go back to the saved values after it has been changed.
    setPlain (p, "LOW_GAIN", 1.0f);
    setPlain (p, "COMP_RATIO", 0.0f);
    restore (p, saved);
    EXPECT_EQ (plainValues (p), expected);
}

TEST (State, PartialStateChangesOnlyWhatItNamesAndSavesAll)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    auto expected = plainValues (p);

    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="3.0"/></PARAMS>)"));
    // Index 1 is LOW_GAIN in allIds; the other nine expected values stay away from their defaults.
    expected[1] = 3.0f;
    EXPECT_EQ (plainValues (p), expected);

    const auto text = textOf (save (p));
    for (auto* id : TorvoParameters::allIds)
        EXPECT_TRUE (text.contains (juce::String ("id=\"") + id + "\"")) << id;
}

// An element without a value is different from a missing element: LOW_GAIN goes from 15 back to 6,
// whereas a parameter the state does not name keeps its value.
TEST (State, ChildWithoutValueSetsTheDefault)
{
    TorvoAudioProcessor p;
    setPlain (p, "LOW_GAIN", 15.0f);
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN"/></PARAMS>)"));
    EXPECT_FLOAT_EQ (plainValue (p, "LOW_GAIN"), 6.0f);
}

TEST (State, SaveAfterARestoreThatMovedNothingWritesEveryValue)
{
    TorvoAudioProcessor p;
    save (p);
    // Both elements amount to what the parameters already hold, so no parameter moves. The save
    // must still write the current values: "6.0" in place of the restored "6.00", and a value for
    // COMP_RATIO, which came without one.
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
                          R"(<PARAM id="LOW_GAIN" value="6.00"/><PARAM id="COMP_RATIO"/></PARAMS>)"));

    const auto text = textOf (save (p));
    EXPECT_TRUE (text.contains (R"(<PARAM id="LOW_GAIN" value="6.0"/>)")) << text;
    EXPECT_TRUE (text.contains (R"(<PARAM id="COMP_RATIO" value="0.0"/>)")) << text;
}

TEST (State, RestoredValuesPassThroughTheRange)
{
    TorvoAudioProcessor p;
    // -90 is clamped to the lower end at -48, and 3.04 snaps to the nearest tenth, 3.0, just as
    // values set by the host do.
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
                          R"(<PARAM id="LOW_THRESHOLD" value="-90"/><PARAM id="INPUT_GAIN" value="3.04"/></PARAMS>)"));
    EXPECT_FLOAT_EQ (plainValue (p, "LOW_THRESHOLD"), -48.0f);
    EXPECT_NEAR (plainValue (p, "INPUT_GAIN"), 3.0f, 1e-5f);
}

TEST (State, ValueThatIsNotANumberKeepsTheCurrentValue)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    const auto expected = plainValues (p);

    // NaN compares false with both ends of a range, so clamping alone would let it through. The
    // two spellings check that case makes no difference.
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
                          R"(<PARAM id="MAKEUP_GAIN" value="nan"/><PARAM id="COMP_RATIO" value="NaN"/></PARAMS>)"));
    EXPECT_EQ (plainValues (p), expected);
    EXPECT_TRUE (textOf (save (p)).contains (R"(<PARAM id="MAKEUP_GAIN" value="-4.0"/>)"));
}

TEST (State, UnknownIdChangesNothingAndIsSavedAgain)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    const auto expected = plainValues (p);

    // The foreign element is kept and written out again, so a state from a release with more
    // parameters does not lose them by being opened and saved here.
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="FUTURE_KNOB" value="7.0"/></PARAMS>)"));
    EXPECT_EQ (plainValues (p), expected);
    EXPECT_TRUE (textOf (save (p)).contains (R"(<PARAM id="FUTURE_KNOB" value="7.0"/>)"));
}

TEST (State, AParameterNamedTwiceIsTakenAtItsLastValueAndSavedOnce)
{
    TorvoAudioProcessor p;
    // The first FLOOR would be clamped to -80 and the later one must win. MAKEUP_GAIN between them
    // checks that the repetition does not disturb its neighbours.
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)"
                          R"(<PARAM id="FLOOR" value="-200.0"/><PARAM id="MAKEUP_GAIN" value="2.0"/>)"
                          R"(<PARAM id="FLOOR" value="-50.0"/></PARAMS>)"));
    EXPECT_FLOAT_EQ (plainValue (p, "FLOOR"), -50.0f);
    EXPECT_FLOAT_EQ (plainValue (p, "MAKEUP_GAIN"), 2.0f);

    const auto saved = textOf (save (p));
    // The first and the last occurrence are at the same place only if there is exactly one.
    EXPECT_EQ (saved.indexOf ("id=\"FLOOR\""), saved.lastIndexOf ("id=\"FLOOR\"")) << saved;
    EXPECT_TRUE (saved.contains (R"(<PARAM id="FLOOR" value="-50.0"/>)")) << saved;
}

TEST (State, RootTagIsMatchedIgnoringCase)
{
    TorvoAudioProcessor p;
    restore (p, envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <params><PARAM id="MAKEUP_GAIN" value="5.0"/></params>)"));
    EXPECT_FLOAT_EQ (plainValue (p, "MAKEUP_GAIN"), 5.0f);
}

TEST (State, MalformedOrForeignBlocksChangeNothing)
{
    // The text asks for a LOW_GAIN of 1.0 where the processor holds 12.0, so a block that is
    // accepted by mistake changes a value.
    const juce::String validText = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="1.0"/></PARAMS>)";
    const auto valid = envelope (validText);

    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock huge (valid);
    // The added bytes are zeroed and the header still gives the short length, so the size of the
    // block is the one thing wrong with it.
    huge.setSize (75 * 1024 * 1024, true);

    struct Case { const char* name; juce::MemoryBlock block; };
    // Eight bytes are a header without text, 0xfffffffb is -5 when read as a signed length, and
    // the block of 40 bytes keeps 32 bytes of the text while its header promises all of it.
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "length zero", envelope (validText, 0) },
        { "negative length", envelope (validText, 0xfffffffbu) },
        { "no header", juce::MemoryBlock (validText.toRawUTF8(), validText.getNumBytesAsUTF8()) },
        { "wrong magic", wrongMagic },
        { "not xml", envelope ("this is not xml at all") },
        { "not an XML name", envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PA%RAM id="LOW_GAIN" value="1.0"/></PARAMS>)") },
        { "other root", envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <STATE><PARAM id="LOW_GAIN" value="1.0"/></STATE>)") },
        { "length past the data, cut mid-tag", juce::MemoryBlock (valid.getData(), 40) },
        { "a valid state in a block of 75 MB", huge },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TorvoAudioProcessor p;
        setAllAwayFromDefaults (p);
        const auto expected = plainValues (p);
        const auto before = save (p);
        restore (p, c.block);
        EXPECT_EQ (plainValues (p), expected);
        // Equal values are not enough: a foreign element taken into the tree would move no
        // parameter but would change the saved bytes.
        EXPECT_EQ (save (p), before);
    }
}

// Texts on which JUCE's XML parser reads past the end or never returns, and two it
// accepts but XML does not: an overlong UTF-8 form, an attribute named twice.
TEST (State, TextsThatAreNotXmlOrThatTheParserCannotTakeChangeNothing)
{
    // Bytes that are not valid UTF-8 are written as escapes, which raw strings do not process, so
    // that text is joined from three literals. The backslash in the third text keeps two question
    // marks and a bracket from being read as a trigraph.
    const char* texts[] = {
        "<S>\xff",
        R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><)" "\xc1\xb2" R"( id="LOW_GAIN" value="3.0"/></PARAMS>)",
        "<M><?\?>P",
        R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="3.0"/><?note?>x</PARAMS>)",
        R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="3.0" id="MAKEUP_GAIN"/></PARAMS>)",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        TorvoAudioProcessor p;
        setAllAwayFromDefaults (p);
        const auto expected = plainValues (p);
        const auto before = save (p);

        juce::MemoryOutputStream block;
        // The block is put together by hand so that the bytes arrive exactly as listed: the magic,
        // the length in little-endian order, then the text with its closing zero, which the + 1
        // includes.
        block.write ("VC2!", 4);
        block.writeInt ((int) std::strlen (text));
        block.write (text, std::strlen (text) + 1);
        restoreWithinSeconds (p, block.getMemoryBlock(), 20);

        EXPECT_EQ (plainValues (p), expected);
        EXPECT_EQ (save (p), before);
    }
}

// Small enough for any size bound, yet the parser would recurse 4000 times: refused
// before it starts, on a thread with a stack as small as some hosts give.
TEST (State, DeepNestingIsRefusedBeforeTheParserRecurses)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    const auto expected = plainValues (p);
    const auto before = save (p);

    // The valid LOW_GAIN stands before the nesting, so a restore that applied what it had read
    // before refusing would be noticed.
    juce::String nested = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="1.0"/>)";
    nested << juce::String::repeatedString ("<a>", 4000) << juce::String::repeatedString ("</a>", 4000) << "</PARAMS>";
    const auto block = envelope (nested);
    // 4000 pairs of tags at seven bytes each are 28000 bytes, which stays below 32 KB, so it is
    // the depth that is tested and not the size.
    ASSERT_LT (block.getSize(), 32u * 1024u);

    // The lambda uses the locals by reference and the checks below read the same processor, so the
    // thread has to be finished when this call returns.
    runWithStackSize (256 * 1024, [&] { restore (p, block); });

    EXPECT_EQ (plainValues (p), expected);
    EXPECT_EQ (save (p), before);
}

TEST (State, LengthLargerThanTheDataIsCutToTheData)
{
    TorvoAudioProcessor p;
    // The header claims 100000 bytes, but the text itself is complete. Cut to the data it is still
    // whole XML, unlike the 40-byte block above, and is accepted.
    auto block = envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="2.0"/></PARAMS>)", 100000);
    restore (p, block);
    EXPECT_FLOAT_EQ (plainValue (p, "LOW_GAIN"), 2.0f);
}

// Content within the restore's limits that outgrows them when written back: unclosed
// elements gain closing tags, characters their escapes. The project must open again with
// the settings it was saved with.
TEST (State, WhatARestoreAcceptsSavesToABlockThatRestoresToTheSameValues)
{
    juce::MemoryBlock nestingFound;
    ASSERT_TRUE (juce::File (TORVO_FUZZ_SEEDS_DIR).getChildFile ("foreign-nesting-that-grows-when-saved").loadFileAsData (nestingFound));
    // Each tab is one byte here and several when written back as an escape, so the saved text is a
    // multiple of the restored one.
    const auto tabs = juce::String::repeatedString ("\t", 20000);

    struct Case { const char* name; juce::MemoryBlock block; };
    const Case cases[] = {
        { "unclosed foreign elements", nestingFound },
        { "escaped characters in a foreign element",
          envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="1.0"/><NOTE text=")" + tabs + R"("/></PARAMS>)") },
        { "escaped characters in a parameter's element",
          envelope (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="LOW_GAIN" value="1.0" note=")" + tabs + R"("/></PARAMS>)") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Makes sure the block is one a restore accepts. If it were refused, the comparisons below
        // would hold for an untouched processor and prove nothing.
        ASSERT_NE (parseStateBlock (c.block.getData(), (int) c.block.getSize()), nullptr);

        TorvoAudioProcessor p;
        setAllAwayFromDefaults (p);
        restore (p, c.block);
        const auto saved = save (p);

        TorvoAudioProcessor reopened;
        restore (reopened, saved);
        EXPECT_EQ (plainValues (reopened), plainValues (p));
        // The second save equals the first, so opening and saving a project again does not change
        // it any further.
        EXPECT_EQ (save (reopened), saved);
    }
}

// A block saved by version 1.2.0. A change of the saved format breaks this test: the only
// changes since are FLOOR's and TRIM's children, in their sorted places.
TEST (State, FirstReleaseBlockStillRestoresWithFloorAndTrimOffAndIsWrittenWithThemAdded)
{
    juce::MemoryBlock fixture;
    ASSERT_TRUE (juce::File (TORVO_FIXTURES_DIR).getChildFile ("state-1.2.0.bin").loadFileAsData (fixture));

    TorvoAudioProcessor p;
    // FLOOR and TRIM are set away from Off first. The old block names neither, so finding -80 and
    // 0 afterwards shows that the restore has reset them.
    setPlain (p, "FLOOR", -20.0f);
    setPlain (p, "TRIM", 1.0f);
    restore (p, fixture);
    // In the order of allIds: the eight values from the block, then FLOOR and TRIM. The eight
    // match those of setAllAwayFromDefaults, which the comparison of bytes below depends on.
    EXPECT_EQ (plainValues (p), (std::vector<float> { 3.5f, 12.0f, -30.5f, -18.0f, 2.0f, 1.0f, 1.0f, -4.0f, -80.0f, 0.0f }));

    TorvoAudioProcessor fresh;
    setAllAwayFromDefaults (fresh);
    const auto firstReleaseText = textOf (fixture);
    // Children are sorted by id, so FLOOR belongs directly before INPUT_GAIN, and TRIM comes last,
    // before the closing tag.
    const auto floorAt = firstReleaseText.indexOf (R"(<PARAM id="INPUT_GAIN")");
    const auto trimAt = firstReleaseText.indexOf ("</PARAMS>");
    // indexOf gives -1 when the text is not found, and the substrings below would then be cut in
    // the wrong places.
    ASSERT_GT (floorAt, 0);
    EXPECT_EQ (save (fresh), envelope (firstReleaseText.substring (0, floorAt) + R"(<PARAM id="FLOOR" value="-45.5"/>)"
                                       + firstReleaseText.substring (floorAt, trimAt) + R"(<PARAM id="TRIM" value="1.0"/>)"
                                       + firstReleaseText.substring (trimAt)));
}

// A whole state of 1.3.0 holds FLOOR but not TRIM, which came after: it opens with the trim
// Off, as it sounded then; a state that names only some parameters still leaves TRIM alone.
TEST (State, A130StateOpensWithTheTrimOffAndAPartialOneLeavesIt)
{
    auto nineValues = juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS>)");
    // Indices 0 to 8 are the parameters without TRIM, which is at index 9. Index 8 is FLOOR and
    // gets -50, a value that is neither its default nor 0.
    for (int i = 0; i < 9; ++i)
        nineValues << R"(<PARAM id=")" << TorvoParameters::allIds[i] << R"(" value=")" << (i == 8 ? "-50.0" : "0.0") << R"("/>)";
    nineValues << "</PARAMS>";

    struct Case { const char* name; juce::String state; float trim; };
    const Case cases[] {
        { "whole 1.3.0 state", nineValues, 0.0f },
        { "partial state", R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMS><PARAM id="FLOOR" value="-50.0"/></PARAMS>)", 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TorvoAudioProcessor p;
        // TRIM starts switched on, so the two cases differ visibly: the whole state turns it off,
        // the partial one leaves it at 1.
        setPlain (p, "TRIM", 1.0f);
        restore (p, envelope (c.state));
        EXPECT_FLOAT_EQ (plainValue (p, "FLOOR"), -50.0f);
        EXPECT_FLOAT_EQ (plainValue (p, "TRIM"), c.trim);
    }
}

// Version 1.2.0 hands the block to its parameter tree, which takes the children whose ids
// it knows: it opens a state of this version with its eight values, and keeps FLOOR's child.
TEST (State, FirstReleaseRulesRestoreANewStateWithItsEightValues)
{
    TorvoAudioProcessor p;
    setAllAwayFromDefaults (p);
    const auto block = save (p);
    const auto xml = parseStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    FirstReleaseParameters firstRelease;
    firstRelease.tree.replaceState (juce::ValueTree::fromXml (*xml));
    // The first eight ids are those the first release knows. Its tree is read directly, because
    // the rules of the current restore must play no part here.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (firstRelease.tree.getRawParameterValue (TorvoParameters::allIds[i])->load(), plainValues (p)[i])
            << TorvoParameters::allIds[i];
    // The old tree has no parameter for FLOOR, yet the child and its text survive, so saving there
    // would not lose the setting.
    EXPECT_EQ (firstRelease.tree.copyState().getChildWithProperty ("id", "FLOOR")["value"].toString(), "-45.5");
}
