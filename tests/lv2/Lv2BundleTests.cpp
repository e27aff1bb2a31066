// What an LV2 host reads of the built Torvo-One.lv2 bundle, through Debian's lilv.
#include "lv2/Lv2Host.h"
#include "presets/FactoryPresets.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
// The plug-in's own web page, a separate statement from the author's page that
// lilv_plugin_get_author_homepage reads.
constexpr const char* doapHomepage = "http://usefulinc.com/ns/doap#homepage";

// Googletest builds a new fixture for each test, so every test starts with a freshly loaded world
// and nothing loaded by one test reaches another.
struct Lv2Bundle : ::testing::Test
{
    Lv2World lv2 { builtLv2SearchPath() };

    // A fatal failure here keeps the test body from running, so the tests may use lv2.plugin
    // without checking it again.
    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no " << torvoLv2Uri << " in " << builtLv2SearchPath(); }

    // Returns the object of one statement about the subject, or an empty string if there is none.
    // The text is copied into a std::string before the node that holds it is freed.
    std::string text (const LilvNode* subject, const char* predicate) const
    {
        // The nullptr marks the object as the unknown to look up. The node returned is a new one,
        // which the caller frees.
        auto* value = lilv_world_get (lv2.world, subject, lv2.uri (predicate), nullptr);
        std::string result = value != nullptr ? lilv_node_as_string (value) : "";
        lilv_node_free (value);
        return result;
    }
};
}

// Of two bundles with one URI, lilv loads the one with the higher minor and micro version:
// 1.4.0 in both the stereo and the mono plug-in, so that an older 1.2.0 or 1.3.0 installed beside
// it is not taken instead.
TEST_F (Lv2Bundle, NameClassVendorHomepageAndVersion)
{
    const auto* plugin = lv2.plugin;
    // lilv makes a new node for the name, which must be freed. The class and its URI belong to
    // lilv and must not be.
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
    // The plug-in's URI doubles as its homepage, so the same constant serves for both.
    EXPECT_EQ (text (lilv_plugin_get_uri (plugin), doapHomepage), torvoLv2Uri);

    // An Lv2World looks up one plug-in, so the mono one needs a second world over the same search
    // path.
    Lv2World mono { builtLv2SearchPath(), torvoMonoLv2Uri };
    ASSERT_NE (mono.plugin, nullptr);
    for (const auto* world : { &lv2, &mono })
    {
        // Gives the empty string unless there is exactly one value, so a version that is missing
        // or stated twice fails the comparisons below.
        const auto version = [world] (const char* predicate)
        {
            auto* values = lilv_plugin_get_value (world->plugin, world->uri (predicate));
            std::string result = values != nullptr && lilv_nodes_size (values) == 1 ? lilv_node_as_string (lilv_nodes_get_first (values)) : "";
            lilv_nodes_free (values);
            return result;
        };
        // LV2 states no major version: 1.4.0 appears as minor 4 and micro 0. Both are compared as
        // text.
        EXPECT_EQ (version (LV2_CORE__minorVersion), "4");
        EXPECT_EQ (version (LV2_CORE__microVersion), "0");
    }
    auto* monoName = lilv_plugin_get_name (mono.plugin);
    EXPECT_STREQ (lilv_node_as_string (monoName), "Torvo-One (Mono)");
    lilv_node_free (monoName);

    // The path is allocated by lilv and freed with lilv_free. A bundle URI ends in a slash, which
    // juce::File drops, so the comparison is of the directories alone. It shows that the plug-in
    // came from the built bundle and not from the other directory of the search path.
    auto* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
    EXPECT_EQ (juce::File (bundle), juce::File (TORVO_LV2_BUNDLE));
    lilv_free (bundle);
}

namespace
{
// What one input port must declare. The same rows are checked against the ports of both plug-ins
// and, without the enabled switch, against the processor's parameters.
struct Control
{
    const char* symbol;
    const char* name;
    // In plain units, not normalised to 0..1, and compared exactly.
    float minimum, maximum, defaultValue;
    // Whether the port must carry the dB unit. Ports without it must be integer ports.
    bool decibels;
    std::map<float, std::string> points;  // scale points; a choice's are its labels at 0, 1, 2 ...
};

// The eight parameters, in the processor's order, the enabled switch, then Floor and Trim,
// whose ports follow the audio.
const Control inputControls[] = {
    { "input_gain", "Input Gain", -12.0f, 12.0f, 0.0f, true, {} },
    { "low_gain", "Low Gain", 0.0f, 18.0f, 6.0f, true, {} },
    { "low_threshold", "Low Threshold", -48.0f, -12.0f, -24.0f, true, {} },
    { "comp_threshold", "Comp Threshold", -48.0f, 0.0f, 0.0f, true, {} },
    { "comp_ratio", "Comp Ratio", 0.0f, 2.0f, 0.0f, false, { { 0.0f, "Soft" }, { 1.0f, "Hard" }, { 2.0f, "Limiter" } } },
    { "comp_attack", "Comp Attack", 0.0f, 1.0f, 0.0f, false, { { 0.0f, "Fast" }, { 1.0f, "Slow" } } },
    { "comp_release", "Comp Release", 0.0f, 1.0f, 0.0f, false, { { 0.0f, "Fast" }, { 1.0f, "Slow" } } },
    { "makeup_gain", "Makeup Gain", -12.0f, 12.0f, 0.0f, true, {} },
    { "enabled", "Enabled", 0.0f, 1.0f, 1.0f, false, {} },
    { "floor", "Floor", -80.0f, -20.0f, -80.0f, true, { { -80.0f, "Off" }, { -20.0f, "Auto" } } },
    { "trim", "Trim", 0.0f, 1.0f, 0.0f, false, { { 0.0f, "Off" }, { 1.0f, "Auto" } } },
};
// Rows of inputControls. The enabled row is also its port index, but Floor and Trim sit at ports
// 17 and 18 in stereo and 15 and 16 in mono.
constexpr uint32_t enabledRow = 8, floorRow = 9, trimRow = 10;
// The level outputs follow the enabled switch.
constexpr uint32_t firstLevelPort = 9;

// In port order from firstLevelPort, so ports 9 to 12. The range check below relies on
// gain_reduction being the third.
const char* const levelSymbols[] = { "input_level", "leveller_boost", "gain_reduction", "output_level" };
}

// Every port as a host lists it, for both plug-ins: the controls first, the same in each,
// then the audio.
TEST_F (Lv2Bundle, ControlPortsForEveryParameterAndLevelThenTheAudioInMonoAndStereo)
{
    for (const auto* uri : { torvoLv2Uri, torvoMonoLv2Uri })
    {
        SCOPED_TRACE (uri);
        Lv2World world { builtLv2SearchPath(), uri };
        ASSERT_NE (world.plugin, nullptr);
        const auto* plugin = world.plugin;
        const auto channels = std::string (uri) == torvoLv2Uri ? 2u : 1u;
        const auto controlCount = (uint32_t) (firstLevelPort + std::size (levelSymbols));
        // There are 9 + 4 = 13 controls before the audio. Stereo adds two inputs and two outputs,
        // so Floor is at 17 and the count is 19; mono gives 15 and 17.
        const auto floorIndex = controlCount + 2 * channels;
        // Fatal, because the lookups by index that follow need all these ports to exist.
        ASSERT_EQ (lilv_plugin_get_num_ports (plugin), floorIndex + 2);

        const auto is = [&] (const LilvPort* port, const char* kind) { return lilv_port_is_a (plugin, port, world.uri (kind)); };
        const auto symbolAt = [&] (uint32_t index)
        {
            return std::string (lilv_node_as_string (lilv_port_get_symbol (plugin, lilv_plugin_get_port_by_index (plugin, index))));
        };

        for (uint32_t row = 0; row < std::size (inputControls); ++row)
        {
            const auto& c = inputControls[row];
            SCOPED_TRACE (c.symbol);
            // Rows 0 to 8 are their own port index; only the last two rows jump over the level
            // outputs and the audio.
            const auto index = row == floorRow ? floorIndex : row == trimRow ? floorIndex + 1 : row;
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            EXPECT_EQ (symbolAt (index), c.symbol);
            EXPECT_TRUE (is (port, LV2_CORE__InputPort) && is (port, LV2_CORE__ControlPort));
            auto* name = lilv_port_get_name (plugin, port);
            EXPECT_STREQ (lilv_node_as_string (name), c.name);
            lilv_node_free (name);

            LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
            // lilv hands out new nodes for all three values, so they are freed once compared.
            lilv_port_get_range (plugin, port, &defaultValue, &minimum, &maximum);
            EXPECT_EQ (lilv_node_as_float (minimum), c.minimum);
            EXPECT_EQ (lilv_node_as_float (maximum), c.maximum);
            EXPECT_EQ (lilv_node_as_float (defaultValue), c.defaultValue);
            for (auto* node : { defaultValue, minimum, maximum })
                lilv_node_free (node);

            auto* units = lilv_port_get_value (plugin, port, world.uri (LV2_UNITS__unit));
            // Exactly one unit for a decibel port and none for the others, so a stray or repeated
            // unit fails too.
            EXPECT_EQ (lilv_nodes_size (units), c.decibels ? 1u : 0u);
            if (c.decibels && lilv_nodes_size (units) == 1)
            {
                EXPECT_STREQ (lilv_node_as_uri (lilv_nodes_get_first (units)), LV2_UNITS__db);
            }
            lilv_nodes_free (units);

            // Scale points alone do not make a choice: Floor names only the two ends of a
            // continuous decibel range, so it must not be an enumeration. The enabled switch has
            // no points and is not one either, though it must be an integer port.
            const auto isChoice = ! c.decibels && ! c.points.empty();
            EXPECT_EQ (lilv_port_has_property (plugin, port, world.uri (LV2_CORE__enumeration)), isChoice);
            EXPECT_EQ (lilv_port_has_property (plugin, port, world.uri (LV2_CORE__integer)), ! c.decibels);

            // Keyed by value, so the order in which lilv lists the points does not matter. A port
            // whose row has no points must yield an empty map.
            std::map<float, std::string> points;
            auto* scalePoints = lilv_port_get_scale_points (plugin, port);
            LILV_FOREACH (scale_points, p, scalePoints)
            {
                const auto* point = lilv_scale_points_get (scalePoints, p);
                points[lilv_node_as_float (lilv_scale_point_get_value (point))]
                    = lilv_node_as_string (lilv_scale_point_get_label (point));
            }
            lilv_scale_points_free (scalePoints);
            EXPECT_EQ (points, c.points);
        }

        // Hosts find the switch that stands for their bypass by this designation, not by its
        // symbol, so the lookup goes the same way.
        const auto* enabled = lilv_plugin_get_port_by_designation (plugin, world.uri (LV2_CORE__InputPort),
                                                                   world.uri (LV2_CORE_PREFIX "enabled"));
        ASSERT_NE (enabled, nullptr);
        EXPECT_EQ (lilv_port_get_index (plugin, enabled), enabledRow);
        EXPECT_TRUE (lilv_port_has_property (plugin, enabled, world.uri (LV2_CORE__toggled)));

        for (uint32_t i = 0; i < std::size (levelSymbols); ++i)
        {
            const auto index = firstLevelPort + i;
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            EXPECT_EQ (symbolAt (index), levelSymbols[i]);
            EXPECT_TRUE (is (port, LV2_CORE__OutputPort) && is (port, LV2_CORE__ControlPort)) << levelSymbols[i];
            auto* units = lilv_port_get_value (plugin, port, world.uri (LV2_UNITS__unit));
            // Fatal, because the first unit is read next.
            ASSERT_EQ (lilv_nodes_size (units), 1u) << levelSymbols[i];
            EXPECT_STREQ (lilv_node_as_uri (lilv_nodes_get_first (units)), LV2_UNITS__db);
            lilv_nodes_free (units);
        }

        // The reduction as a positive amount: a generic meter is empty at rest.
        LilvNode *minimum = nullptr, *maximum = nullptr;
        // Port 11, gain_reduction. The default is not asked for, hence the nullptr.
        lilv_port_get_range (plugin, lilv_plugin_get_port_by_index (plugin, firstLevelPort + 2), nullptr, &minimum, &maximum);
        EXPECT_EQ (lilv_node_as_float (minimum), 0.0f);
        EXPECT_EQ (lilv_node_as_float (maximum), 18.0f);
        lilv_node_free (minimum);
        lilv_node_free (maximum);

        // All inputs come before all outputs: in stereo 13 and 14, then 15 and 16; in mono 13,
        // then 14.
        for (uint32_t c = 0; c < channels; ++c)
        {
            const auto* in = lilv_plugin_get_port_by_index (plugin, controlCount + c);
            const auto* out = lilv_plugin_get_port_by_index (plugin, controlCount + channels + c);
            EXPECT_TRUE (is (in, LV2_CORE__InputPort) && is (in, LV2_CORE__AudioPort));
            EXPECT_TRUE (is (out, LV2_CORE__OutputPort) && is (out, LV2_CORE__AudioPort));
            // The symbols of 1.2.0's audio ports, which hosts' saved connections name.
            EXPECT_EQ (symbolAt (controlCount + c), "audio_in_" + std::to_string (c + 1));
            EXPECT_EQ (symbolAt (controlCount + channels + c), "audio_out_" + std::to_string (c + 1));
        }
    }
}

// The ports describe the parameters the processor has: names, ranges, defaults and choices.
TEST_F (Lv2Bundle, TheParameterPortsAreTheProcessorsParameters)
{
    TorvoAudioProcessor processor;
    for (size_t i = 0; i < std::size (TorvoParameters::allIds); ++i)
    {
        // The enabled switch's row is no parameter's.
        const auto& c = inputControls[i < enabledRow ? i : i + 1];
        auto* parameter = processor.parameters.getParameter (TorvoParameters::allIds[i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (c.symbol);
        // A port's symbol is the parameter's ID in lower case. The preset test builds its symbols
        // by the same rule.
        EXPECT_EQ (juce::String (c.symbol), juce::String (TorvoParameters::allIds[i]).toLowerCase());
        EXPECT_EQ (parameter->getName (64), c.name);
        EXPECT_EQ (parameter->getNormalisableRange().start, c.minimum);
        EXPECT_EQ (parameter->getNormalisableRange().end, c.maximum);
        // JUCE keeps the default normalised to 0..1, so it is converted back to plain units first.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), c.defaultValue);
        // A scale point names the value the parameter shows by that name.
        for (const auto& [value, label] : c.points)
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 64), juce::String (label));
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        // A choice must have as many entries as its port has scale points, three for comp_ratio. A
        // decibel parameter must not be a choice at all, so Floor expects 0 here in spite of its
        // two points.
        EXPECT_EQ (choice != nullptr ? choice->choices.size() : 0, c.decibels ? 0 : (int) c.points.size());
    }
}

namespace
{
struct PresetValues
{
    // The name lilv reads from the preset, by which the test finds the renderer's preset.
    std::string label;
    std::map<std::string, float> bySymbol;
};

// Each preset as a host applies it: found by lilv among the plug-in's related resources,
// loaded, and its port values emitted.
std::vector<PresetValues> presetsOf (const Lv2World& lv2)
{
    // Loading the state and naming the float type below must use one map, or the type URIDs could
    // not be compared.
    UridMap urids;
    std::vector<PresetValues> found;
    auto* presets = lilv_plugin_get_related (lv2.plugin, lv2.uri (LV2_PRESETS__Preset));
    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        // The list of related resources gives only the presets' URIs. Their own data files must be
        // loaded before a state can be made from them.
        lilv_world_load_resource (lv2.world, preset);
        auto* state = lilv_state_new_from_world (lv2.world, &urids.mapFeature, preset);
        if (state == nullptr)
        {
            // Records the failure and goes on to the next preset. The list then comes out shorter,
            // which the caller's count check sees as well.
            ADD_FAILURE() << "lilv cannot load " << lilv_node_as_uri (preset);
            continue;
        }
        // The label belongs to the state, so it is copied before the state is freed.
        PresetValues values { lilv_state_get_label (state) != nullptr ? lilv_state_get_label (state) : "", {} };
        // The callback gets a single void pointer, so the destination and the expected type travel
        // together as a pair. It may live on the stack, as lilv calls back before
        // lilv_state_emit_port_values returns.
        std::pair<PresetValues*, LV2_URID> sink { &values, urids.map (LV2_ATOM__Float) };
        lilv_state_emit_port_values (
            state,
            [] (const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
            {
                auto& [into, expectedType] = *static_cast<std::pair<PresetValues*, LV2_URID>*> (data);
                EXPECT_EQ (type, expectedType) << symbol;
                EXPECT_EQ (size, sizeof (float)) << symbol;
                into->bySymbol[symbol] = *static_cast<const float*> (value);
            },
            &sink);
        lilv_state_free (state);
        found.push_back (std::move (values));
    }
    lilv_nodes_free (presets);
    return found;
}
}

// Every factory preset is listed for both plug-ins under its name, and sets exactly the
// values of the renderer's preset of that name, the choices by their index.
TEST_F (Lv2Bundle, EachPresetSetsTheValuesOfTheRenderersPresetOfItsName)
{
    // Used only to turn the presets' texts into plain values; it processes no audio.
    const TorvoAudioProcessor processor;
    for (const auto* uri : { torvoLv2Uri, torvoMonoLv2Uri })
    {
        SCOPED_TRACE (uri);
        const Lv2World world { builtLv2SearchPath(), uri };
        ASSERT_NE (world.plugin, nullptr);
        const auto presets = presetsOf (world);
        ASSERT_EQ (presets.size(), std::size (factoryPresets));

        for (const auto& preset : presets)
        {
            SCOPED_TRACE (preset.label);
            const auto* expected = findFactoryPreset (preset.label);
            ASSERT_NE (expected, nullptr);
            // Holds the label to the exact name, however findFactoryPreset matches it.
            EXPECT_EQ (preset.label, expected->name);
            std::map<std::string, float> values;
            for (size_t i = 0; i < expected->values.size(); ++i)
            {
                const auto* id = TorvoParameters::allIds[i];
                // The renderer's presets hold their values as texts in the order of allIds, so
                // each is read by the parameter at the same index.
                const auto value = plainValueForText (*processor.parameters.getParameter (id), expected->values[i]);
                ASSERT_TRUE (value.has_value()) << id;
                values[juce::String (id).toLowerCase().toStdString()] = *value;
            }
            // Whole maps are compared, so a preset fails if it leaves out a parameter or sets a
            // further port, such as the enabled switch.
            EXPECT_EQ (preset.bySymbol, values);
        }
    }
}
