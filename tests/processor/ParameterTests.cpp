/*
 * Pins down the parameters as a host sees them: order, names, ranges, defaults and texts, then how
 * values and texts convert in both directions. Two scales are in play: setValueNotifyingHost and
 * getValueForText work with the normalised 0 to 1, while setPlain and plainValue work in the
 * parameter's own units. The table of rows is the expected host order, and its index is also used
 * for TorvoParameters::allIds, so the two lists must stay in step.
 */
#include "support/ProcessorHelpers.h"
#include "processor/TorvoParameters.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& param (TorvoAudioProcessor& p, const char* id)
{
    // getParameter returns null for an id it does not know, so the id must be one of those in the
    // table.
    return *p.parameters.getParameter (id);
}

struct ParameterRow
{
    const char* id;
    const char* name;
    float min, max, defaultValue;
    const char* defaultText;
};

// The position of a row matters: row i is compared with the host's parameter i. Choices and
// switches are listed by index, so COMP_RATIO runs from 0 to 2 and its default 0 reads "Soft".
const ParameterRow rows[] = {
    { "INPUT_GAIN",     "Input Gain",     -12.0f, 12.0f,  0.0f,   "0.0" },
    { "LOW_GAIN",       "Low Gain",         0.0f, 18.0f,  6.0f,   "6.0" },
    { "LOW_THRESHOLD",  "Low Threshold",  -48.0f, -12.0f, -24.0f, "-24.0" },
    { "COMP_THRESHOLD", "Comp Threshold", -48.0f, 0.0f,   0.0f,   "0.0" },
    { "COMP_RATIO",     "Comp Ratio",       0.0f, 2.0f,   0.0f,   "Soft" },
    { "COMP_ATTACK",    "Comp Attack",      0.0f, 1.0f,   0.0f,   "Fast" },
    { "COMP_RELEASE",   "Comp Release",     0.0f, 1.0f,   0.0f,   "Fast" },
    { "MAKEUP_GAIN",    "Makeup Gain",    -12.0f, 12.0f,  0.0f,   "0.0" },
    { "FLOOR",          "Floor",          -80.0f, -20.0f, -80.0f, "Off" },
    { "TRIM",           "Trim",             0.0f, 1.0f,   0.0f,   "Off" },
};
}

TEST (Parameters, TenInHostOrderWithNamesRangesDefaultsAndTexts)
{
    TorvoAudioProcessor p;
    const auto& params = p.getParameters();
    // Both sizes are asserted before the loop, which indexes the table and allIds by the host's
    // parameter count and would run past their ends on a mismatch.
    ASSERT_EQ (params.size(), (int) std::size (rows));
    ASSERT_EQ (std::size (rows), std::size (TorvoParameters::allIds));

    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (rows[i].id);
        auto* prm = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (prm, nullptr);
        EXPECT_EQ (prm->paramID, rows[i].id);
        EXPECT_EQ (prm->getName (100), rows[i].name);
        EXPECT_EQ (prm->getLabel(), "");
        EXPECT_TRUE (prm->isAutomatable());
        EXPECT_FALSE (prm->isMetaParameter());
        EXPECT_FLOAT_EQ (prm->getNormalisableRange().start, rows[i].min);
        EXPECT_FLOAT_EQ (prm->getNormalisableRange().end, rows[i].max);
        // getDefaultValue is normalised, so it is converted before it is compared with the table.
        EXPECT_FLOAT_EQ (prm->convertFrom0to1 (prm->getDefaultValue()), rows[i].defaultValue);
        EXPECT_EQ (prm->getCurrentValueAsText(), rows[i].defaultText);
        EXPECT_FLOAT_EQ (plainValue (p, rows[i].id), rows[i].defaultValue);
        EXPECT_EQ (juce::String (TorvoParameters::allIds[i]), rows[i].id);
    }
}

TEST (Parameters, FloatValuesSnapToTenthsAndClampToTheRange)
{
    TorvoAudioProcessor p;
    setPlain (p, "INPUT_GAIN", 3.04f);
    EXPECT_EQ (param (p, "INPUT_GAIN").getCurrentValueAsText(), "3.0");
    setPlain (p, "INPUT_GAIN", 3.06f);
    EXPECT_EQ (param (p, "INPUT_GAIN").getCurrentValueAsText(), "3.1");
    // The stored value has been through the normalised scale and back, so 3.1 is expected closely
    // rather than exactly.
    EXPECT_NEAR (plainValue (p, "INPUT_GAIN"), 3.1f, 1e-5f);

    setPlain (p, "LOW_THRESHOLD", -60.0f);
    EXPECT_FLOAT_EQ (plainValue (p, "LOW_THRESHOLD"), -48.0f);
    setPlain (p, "LOW_THRESHOLD", 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, "LOW_THRESHOLD"), -12.0f);
}

TEST (Parameters, FloorReadsOffAtItsBottomAutoAtItsTopAndALevelBetween)
{
    TorvoAudioProcessor p;
    auto& floor = param (p, "FLOOR");

    // The texts are matched without regard to case or surrounding spaces. One step inside either
    // end, -79.9 and -20.1, still reads as a number, while -95 is clamped to -80 and therefore
    // reads "Off".
    struct Case { const char* text; float plain; const char* shown; };
    const Case cases[] = {
        { "Off", -80.0f, "Off" },   { "auto", -20.0f, "Auto" },  { "-45", -45.0f, "-45.0" },
        { "-79.9", -79.9f, "-79.9" }, { "-20.1", -20.1f, "-20.1" }, { "-95", -80.0f, "Off" },
        { " AUTO ", -20.0f, "Auto" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        floor.setValueNotifyingHost (floor.getValueForText (c.text));
        EXPECT_NEAR (plainValue (p, "FLOOR"), c.plain, 1e-4f);
        EXPECT_EQ (floor.getCurrentValueAsText(), c.shown);
    }
}

TEST (Parameters, ChoiceIndexFollowsTheNormalisedValue)
{
    TorvoAudioProcessor p;
    auto& ratio = param (p, "COMP_RATIO");

    // Three choices spread over 0 to 1 put index 2 at 1.0 and index 1 at 0.5.
    ratio.setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (plainValue (p, "COMP_RATIO"), 2.0f);
    EXPECT_EQ (ratio.getCurrentValueAsText(), "Limiter");

    ratio.setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (plainValue (p, "COMP_RATIO"), 1.0f);
    EXPECT_EQ (ratio.getCurrentValueAsText(), "Hard");
}

TEST (Parameters, HostTextIsParsedBackByTheDefaults)
{
    TorvoAudioProcessor p;
    EXPECT_FLOAT_EQ (param (p, "LOW_GAIN").getValueForText ("12.0"), param (p, "LOW_GAIN").convertTo0to1 (12.0f));
    // "Slow" is index 1 of a choice of two, which is the top of the normalised range.
    EXPECT_FLOAT_EQ (param (p, "COMP_ATTACK").getValueForText ("Slow"), 1.0f);
}
