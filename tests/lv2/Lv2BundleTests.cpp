// What an LV2 host reads of the built Torvo-One.lv2 bundle, through Debian's lilv.
#include "lv2/Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* doapHomepage = "http://usefulinc.com/ns/doap#homepage";

struct Lv2Bundle : ::testing::Test
{
    Lv2World lv2 { builtLv2SearchPath() };

    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no " << torvoLv2Uri << " in " << builtLv2SearchPath(); }

    std::optional<float> number (const LilvNode* subject, const char* predicate) const
    {
        auto* value = lilv_world_get (lv2.world, subject, lv2.uri (predicate), nullptr);
        std::optional<float> result;
        if (value != nullptr && lilv_node_is_float (value))
            result = lilv_node_as_float (value);
        else if (value != nullptr && lilv_node_is_int (value))
            result = (float) lilv_node_as_int (value);
        lilv_node_free (value);
        return result;
    }

    std::string text (const LilvNode* subject, const char* predicate) const
    {
        auto* value = lilv_world_get (lv2.world, subject, lv2.uri (predicate), nullptr);
        std::string result = value != nullptr ? lilv_node_as_string (value) : "";
        lilv_node_free (value);
        return result;
    }
};
}

TEST_F (Lv2Bundle, NameClassVendorAndHomepage)
{
    const auto* plugin = lv2.plugin;
    auto* name = lilv_plugin_get_name (plugin);
    EXPECT_STREQ (lilv_node_as_string (name), "Torvo-One");
    lilv_node_free (name);

    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin))), LV2_CORE__CompressorPlugin);

    auto* author = lilv_plugin_get_author_name (plugin);
    ASSERT_NE (author, nullptr);
    EXPECT_STREQ (lilv_node_as_string (author), "BrindlePlugins");
    lilv_node_free (author);

    // No empty web site or e-mail address, which a reader would resolve to the .ttl file itself.
    EXPECT_EQ (lilv_plugin_get_author_homepage (plugin), nullptr);
    EXPECT_EQ (lilv_plugin_get_author_email (plugin), nullptr);
    EXPECT_EQ (text (lilv_plugin_get_uri (plugin), doapHomepage), torvoLv2Uri);

    // No preset for the single unnamed program, which hosts would list as a blank entry.
    auto* presets = lilv_plugin_get_related (plugin, lv2.uri (LV2_PRESETS__Preset));
    EXPECT_EQ (lilv_nodes_size (presets), 0u);
    lilv_nodes_free (presets);

    auto* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
    EXPECT_EQ (juce::File (bundle), juce::File (TORVO_LV2_BUNDLE));
    lilv_free (bundle);
}

TEST_F (Lv2Bundle, StereoAudioPortsControlAtomPortsAndTheEnabledSwitch)
{
    struct Port
    {
        const char* symbol;
        const char* kind;
        bool input;
    };
    const Port ports[] = {
        { "audio_in_1", LV2_CORE__AudioPort, true },   { "audio_in_2", LV2_CORE__AudioPort, true },
        { "audio_out_1", LV2_CORE__AudioPort, false }, { "audio_out_2", LV2_CORE__AudioPort, false },
        { "in", LV2_ATOM__AtomPort, true },            { "out", LV2_ATOM__AtomPort, false },
        { "latency", LV2_CORE__ControlPort, false },   { "freeWheeling", LV2_CORE__ControlPort, true },
        { "enabled", LV2_CORE__ControlPort, true },
    };

    ASSERT_EQ (lilv_plugin_get_num_ports (lv2.plugin), std::size (ports));
    for (uint32_t i = 0; i < std::size (ports); ++i)
    {
        SCOPED_TRACE (ports[i].symbol);
        const auto* port = lilv_plugin_get_port_by_index (lv2.plugin, i);
        EXPECT_STREQ (lilv_node_as_string (lilv_port_get_symbol (lv2.plugin, port)), ports[i].symbol);
        EXPECT_TRUE (lilv_port_is_a (lv2.plugin, port, lv2.uri (ports[i].kind)));
        EXPECT_TRUE (lilv_port_is_a (lv2.plugin, port, lv2.uri (ports[i].input ? LV2_CORE__InputPort : LV2_CORE__OutputPort)));
    }

    const auto* enabled = lilv_plugin_get_port_by_designation (lv2.plugin, lv2.uri (LV2_CORE__InputPort),
                                                               lv2.uri (LV2_CORE_PREFIX "enabled"));
    ASSERT_NE (enabled, nullptr);
    EXPECT_STREQ (lilv_node_as_string (lilv_port_get_symbol (lv2.plugin, enabled)), "enabled");
}

TEST_F (Lv2Bundle, ParametersWithPlainRangesDefaultsUnitsAndScalePoints)
{
    struct Parameter
    {
        const char* id;
        const char* label;
        float minimum, maximum, defaultValue;
        std::vector<std::string> choices;  // scale point labels for the values 0, 1, 2 ...
    };
    const Parameter expected[] = {
        { "INPUT_GAIN", "Input Gain", -12.0f, 12.0f, 0.0f, {} },
        { "LOW_GAIN", "Low Gain", 0.0f, 18.0f, 6.0f, {} },
        { "LOW_THRESHOLD", "Low Threshold", -48.0f, -12.0f, -24.0f, {} },
        { "COMP_THRESHOLD", "Comp Threshold", -48.0f, 0.0f, 0.0f, {} },
        { "COMP_RATIO", "Comp Ratio", 0.0f, 2.0f, 0.0f, { "Soft", "Hard", "Limiter" } },
        { "COMP_ATTACK", "Comp Attack", 0.0f, 1.0f, 0.0f, { "Fast", "Slow" } },
        { "COMP_RELEASE", "Comp Release", 0.0f, 1.0f, 0.0f, { "Fast", "Slow" } },
        { "MAKEUP_GAIN", "Makeup Gain", -12.0f, 12.0f, 0.0f, {} },
    };

    auto* writable = lilv_world_find_nodes (lv2.world, lilv_plugin_get_uri (lv2.plugin), lv2.uri (LV2_PATCH__writable), nullptr);
    EXPECT_EQ (lilv_nodes_size (writable), std::size (expected));
    lilv_nodes_free (writable);

    for (const auto& p : expected)
    {
        SCOPED_TRACE (p.id);
        const auto* property = lv2.uri ((std::string (torvoLv2Uri) + ":" + p.id).c_str());
        EXPECT_TRUE (lilv_world_ask (lv2.world, lilv_plugin_get_uri (lv2.plugin), lv2.uri (LV2_PATCH__writable), property));
        EXPECT_EQ (text (property, rdfsLabel), p.label);
        EXPECT_EQ (text (property, "http://www.w3.org/2000/01/rdf-schema#range"), LV2_ATOM__Float);
        EXPECT_EQ (number (property, LV2_CORE__minimum), p.minimum);
        EXPECT_EQ (number (property, LV2_CORE__maximum), p.maximum);
        EXPECT_EQ (number (property, LV2_CORE__default), p.defaultValue);

        const auto isChoice = ! p.choices.empty();
        EXPECT_EQ (text (property, LV2_UNITS__unit), isChoice ? "" : LV2_UNITS__db);
        EXPECT_EQ (lilv_world_ask (lv2.world, property, lv2.uri (LV2_CORE__portProperty), lv2.uri (LV2_CORE__enumeration)), isChoice);

        // Each scale point in plain units, as the host sends the value back.
        std::map<float, std::string> points;
        auto* scalePoints = lilv_world_find_nodes (lv2.world, property, lv2.uri (LV2_CORE__scalePoint), nullptr);
        LILV_FOREACH (nodes, i, scalePoints)
        {
            const auto* point = lilv_nodes_get (scalePoints, i);
            points[number (point, rdfValue).value_or (-1.0f)] = text (point, rdfsLabel);
        }
        lilv_nodes_free (scalePoints);

        std::map<float, std::string> expectedPoints;
        for (size_t i = 0; i < p.choices.size(); ++i)
            expectedPoints[(float) i] = p.choices[i];
        EXPECT_EQ (points, expectedPoints);
    }
}
