/*
 * Plays the host's side of LV2 for the tests. A test loads an Lv2World, makes a UridMap and
 * usually HostFeatures on it, and builds an Lv2Instance from these; the world and the map must
 * outlive the instance, which keeps a pointer into the one and a reference to the other. Control
 * values live in maps whose entries are the very memory the ports are connected to, so writing an
 * entry sets the port. Audio is copied into and out of the instance's own buffers around each run.
 */
#include "lv2/Lv2Host.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <cstring>

// Both features carry this object's address as their handle, so it must not be copied or moved
// once they are handed out. LV2 takes plain function pointers, hence lambdas without captures.
UridMap::UridMap()
{
    mapFeature.handle = this;
    mapFeature.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); };
    unmapFeature.handle = this;
    unmapFeature.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) { return static_cast<UridMap*> (handle)->unmap (urid); };
}

// Numbers URIs from 1 in the order first seen, as LV2 reserves 0. The first URI gets 1, the next
// new one 2, and asking for the first again returns 1.
LV2_URID UridMap::map (const char* uri)
{
    const auto [it, added] = ids.emplace (uri, (LV2_URID) uris.size() + 1);
    // Only a new URI is appended, which keeps URID n at uris[n - 1]. Each string has its own
    // allocation, so pointers given out by unmap stay valid as the vector grows.
    if (added)
        uris.push_back (std::make_unique<std::string> (uri));
    return it->second;
}

// Gives nullptr for 0 and for numbers not handed out yet.
const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

Lv2World::Lv2World (const std::string& searchPath, const char* pluginUri)
    : world (lilv_world_new())
{
    // The bundle under test and the LV2 vocabularies installed with lv2-dev (plug-in classes,
    // units); not the bundles a user may have installed.
    auto* path = lilv_new_string (world, searchPath.c_str());
    // Must come before lilv_world_load_all, which reads the path.
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
    lilv_node_free (path);
    lilv_world_load_all (world);
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri (pluginUri));
    // Queries of the whole world see the plug-in's data file only once it is loaded.
    if (plugin != nullptr)
        lilv_world_load_resource (world, lilv_plugin_get_uri (plugin));
}

// The nodes belong to the world, so they go first.
Lv2World::~Lv2World()
{
    for (auto* node : nodes)
        lilv_node_free (node);
    lilv_world_free (world);
}

// Keeps each node until the destructor, so callers can pass the result straight on and must not
// free it. Every call adds a node, even for a text seen before.
LilvNode* Lv2World::uri (const char* text) const
{
    nodes.push_back (lilv_new_uri (world, text));
    return nodes.back();
}

std::string builtLv2SearchPath()
{
    // An LV2 path names the directories that contain bundles, so the bundle's parent is listed,
    // not the bundle itself.
    return juce::File (TORVO_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString() + ":/usr/lib/lv2";
}

// The options point at this object's members and the features at its options, so it must stay in
// place and outlive its use by the plug-in. A zeroed entry ends the options.
HostFeatures::HostFeatures (UridMap& urids, int maxBlockLength, float sampleRate)
    : maxBlock (maxBlockLength), rate (sampleRate)
{
    const auto intType = urids.map (LV2_ATOM__Int);
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    features = {
        { LV2_URID__map, &urids.mapFeature },
        { LV2_URID__unmap, &urids.unmapFeature },
        { LV2_OPTIONS__options, options.data() },
        { LV2_BUF_SIZE__boundedBlockLength, nullptr },
    };
    // Addresses are taken only once the vector is complete, since growing it would move the
    // elements. The nullptr afterwards ends the list.
    for (auto& feature : features)
        pointers.push_back (&feature);
    pointers.push_back (nullptr);
}

namespace
{
std::string symbolOf (const LilvPlugin* plugin, const LilvPort* port)
{
    return lilv_node_as_string (lilv_port_get_symbol (plugin, port));
}
}

// If the plug-in is missing or cannot be instantiated, instance stays null and valid() returns
// false.
Lv2Instance::Lv2Instance (const Lv2World& world, UridMap& urids_, const LV2_Feature* const* features,
                          double sampleRate, int maxBlockLength)
    : plugin (world.plugin), urids (urids_), maxBlock (maxBlockLength)
{
    if (plugin == nullptr)
        return;

    instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return;

    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (plugin); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const auto input = lilv_port_is_a (plugin, port, world.uri (LV2_CORE__InputPort));
        void* data = nullptr;
        if (lilv_port_is_a (plugin, port, world.uri (LV2_CORE__AudioPort)))
        {
            // Adding a further channel may move the inner vectors, but their heap buffers stay
            // put, so pointers already connected remain valid.
            data = (input ? audioIn : audioOut).emplace_back ((size_t) maxBlock).data();
        }
        else
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            auto& value = (input ? controls : outputControls)[symbolOf (plugin, port)];
            // A port without a default, as an output may be, starts at 0.
            value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            data = &value;
        }
        lilv_instance_connect_port (instance, i, data);
    }

    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

// Looks among the inputs first, then the outputs. An unknown symbol fails the test but still
// yields a usable reference, to a new entry that no port is connected to.
float& Lv2Instance::controlPort (const std::string& symbol)
{
    if (const auto input = controls.find (symbol); input != controls.end())
        return input->second;
    const auto output = outputControls.find (symbol);
    EXPECT_NE (output, outputControls.end()) << "no control port " << symbol;
    return output != outputControls.end() ? output->second : controls[symbol];
}

void Lv2Instance::setControl (const std::string& symbol, float value)
{
    controlPort (symbol) = value;
}

void Lv2Instance::setControlInTheHostsCopy (const std::string& symbol, float value)
{
    hostsCopy[symbol] = value;
}

// Reads the port itself: a value still waiting in hostsCopy does not show here until process() has
// run.
float Lv2Instance::control (const std::string& symbol) const
{
    return const_cast<Lv2Instance*> (this)->controlPort (symbol);
}

void Lv2Instance::process (juce::AudioBuffer<float>& audio)
{
    for (const auto& [symbol, value] : hostsCopy)
        controlPort (symbol) = value;
    // Emptied so that an old value does not overwrite a later setControl().
    hostsCopy.clear();
    // With a maximum of 512, a buffer of 1200 samples runs as 512, 512 and 176.
    for (int start = 0; start < audio.getNumSamples(); start += maxBlock)
    {
        const auto n = juce::jmin (maxBlock, audio.getNumSamples() - start);
        // If the buffer has fewer channels than the plug-in has inputs, its last channel feeds the
        // rest: a mono buffer goes to both stereo inputs.
        for (size_t c = 0; c < audioIn.size(); ++c)
            std::memcpy (audioIn[c].data(), audio.getReadPointer (juce::jmin ((int) c, audio.getNumChannels() - 1), start),
                         sizeof (float) * (size_t) n);
        lilv_instance_run (instance, (uint32_t) n);
        for (int c = 0; c < audio.getNumChannels() && c < (int) audioOut.size(); ++c)
            std::memcpy (audio.getWritePointer (c, start), audioOut[(size_t) c].data(), sizeof (float) * (size_t) n);
    }
}

// lilv calls this for each port while saving. A value waiting in hostsCopy takes precedence over
// the port's; a symbol that is no input control gives nullptr.
const void* Lv2Instance::portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* self = static_cast<Lv2Instance*> (user);
    const auto copied = self->hostsCopy.find (symbol);
    const auto port = self->controls.find (symbol);
    if (port == self->controls.end())
        return nullptr;
    *size = sizeof (float);
    *type = self->urids.map (LV2_ATOM__Float);
    return copied != self->hostsCopy.end() ? &copied->second : &port->second;
}

void Lv2Instance::setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto* self = static_cast<Lv2Instance*> (user);
    const auto port = self->controls.find (symbol);
    if (port != self->controls.end() && size == sizeof (float) && type == self->urids.map (LV2_ATOM__Float))
        port->second = *static_cast<const float*> (value);
}

// Returns an empty string if lilv cannot make the state or write it as text.
std::string Lv2Instance::saveState (const Lv2World& world)
{
    auto* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr,
                                                nullptr, portValue, this,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (state == nullptr)
        return {};

    auto* text = lilv_state_to_string (world.world, &urids.mapFeature, &urids.unmapFeature, state,
                                       "urn:torvo-test:state", nullptr);
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

void Lv2Instance::restoreState (const Lv2World& world, const std::string& turtle, Ports ports)
{
    auto* state = lilv_state_new_from_string (world.world, &urids.mapFeature, turtle.c_str());
    ASSERT_NE (state, nullptr) << turtle;
    // lilv restores the plug-in's state, then sets the ports; Ardour sets them first.
    if (ports == Ports::beforeTheState)
        lilv_state_emit_port_values (state, setPortValue, this);
    // Without a callback lilv restores only the plug-in's own state, which serves both the case
    // where the ports are already set and the one where they are left alone.
    lilv_state_restore (state, instance, ports == Ports::afterTheState ? setPortValue : nullptr, this, 0, nullptr);
    lilv_state_free (state);
}

// The ports stay connected and the control maps are untouched, so the plug-in finds the same
// values again.
void Lv2Instance::restart()
{
    lilv_instance_deactivate (instance);
    lilv_instance_activate (instance);
}
