#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A small LV2 host on Debian's lilv, built as LV2 hosts are: it finds Torvo-One's bundle in
// the given LV2 search path, maps URIs, connects every port and runs blocks, with the
// control ports' values set between blocks.

inline constexpr const char* torvoLv2Uri = "https://brindleplugins.com/plugins/torvo-one";
inline constexpr const char* torvoMonoLv2Uri = "https://brindleplugins.com/plugins/torvo-one#mono";

// URI <-> URID, the urid:map and urid:unmap features of a host.
class UridMap
{
public:
    UridMap();
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

// A lilv world with every bundle of the search path (e.g. "dir1:dir2") loaded.
struct Lv2World
{
    explicit Lv2World (const std::string& searchPath, const char* pluginUri = torvoLv2Uri);
    ~Lv2World();

    LilvNode* uri (const char* text) const;  // owned by the world, freed with it

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;  // the plug-in asked for, or nullptr when not found

private:
    mutable std::vector<LilvNode*> nodes;
};

// The LV2 bundle this build made.
std::string builtLv2SearchPath();

// The features and options most hosts give: urid:map and unmap, bounded block length, and
// the options the plug-in reads (its maximum block length) in 32-bit integers.
struct HostFeatures
{
    HostFeatures (UridMap& urids, int maxBlockLength, float sampleRate);
    const LV2_Feature* const* list() const { return pointers.data(); }

    int32_t maxBlock, minBlock = 1, sequenceSize = 32768;
    float rate;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

class Lv2Instance
{
public:
    // Instantiates and activates, every input control at its default; check valid() before use.
    Lv2Instance (const Lv2World&, UridMap&, const LV2_Feature* const* features, double sampleRate, int maxBlockLength);
    ~Lv2Instance();

    bool valid() const { return instance != nullptr; }

    // The value of the control port with this symbol, as the plug-in sees it from the next
    // block on; an output port's value after the last block.
    void setControl (const std::string& symbol, float value);
    float control (const std::string& symbol) const;
    // As Ardour sets a control: into the host's own copy, which a save reads at once and
    // which reaches the port the plug-in reads only before the next block.
    void setControlInTheHostsCopy (const std::string& symbol, float value);

    // Processes the block in place, in runs of at most the maximum block length.
    void process (juce::AudioBuffer<float>& audio);

    // As a host saves a project, and restores one: a Turtle text with the input controls'
    // values and the plug-in's state. Hosts restore the two in either order, or the
    // plug-in's state alone.
    enum class Ports { afterTheState, beforeTheState, notRestored };
    std::string saveState (const Lv2World&);
    void restoreState (const Lv2World&, const std::string& turtle, Ports = Ports::afterTheState);

    // Deactivates and activates again, as a host does when its engine restarts: the
    // processing starts afresh with the settings as they are.
    void restart();

    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;

private:
    static const void* portValue (const char* symbol, void* instance, uint32_t* size, uint32_t* type);
    static void setPortValue (const char* symbol, void* instance, const void* value, uint32_t size, uint32_t type);
    float& controlPort (const std::string& symbol);

    UridMap& urids;
    int maxBlock;
    std::vector<std::vector<float>> audioIn, audioOut;
    std::map<std::string, float> controls, outputControls;  // by symbol; their addresses stay
    std::map<std::string, float> hostsCopy;                 // values not yet in their ports
};
