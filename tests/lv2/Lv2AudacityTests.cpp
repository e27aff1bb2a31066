// The LV2 bundle as Debian's Audacity 3.2.4 hosts it, without Audacity: the features and
// options its LV2 host code gives every plug-in (LV2FeaturesList, LV2InstanceFeaturesList),
// with the types and sizes it gives them. Audacity passes its block lengths as atom:Int
// holding a size_t, 8 bytes.
#include "lv2/Lv2Host.h"
#include "support/SpeechLikeSignal.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/uri-map/uri-map.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

// Audacity still gives the uri-map feature that LV2 has deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace
{
constexpr double sampleRate = 44100.0;

// The log feature needs callable functions for both its printf and its vprintf entry. Both discard
// the message and report 0 characters written.
int ignoreLog (LV2_Log_Handle, LV2_URID, const char*, ...) { return 0; }

// Keeps everything the feature list points to in one object: the options point to its members, the
// features to the options, uriMap and log, and pointers to the features. It has to outlive any use
// of the list, and a copy would still point into the original.
struct AudacityFeatures
{
    explicit AudacityFeatures (UridMap& urids)
    {
        const auto intType = urids.map (LV2_ATOM__Int);
        // Each size is that of the member itself: 8 bytes for the size_t block lengths but 4 for
        // sequenceSize, all under the same atom:Int type. The entry with key 0 and no value ends
        // the array.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (sequenceSize), intType, &sequenceSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (minBlockSize), intType, &minBlockSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlockSize), intType, &maxBlockSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (blockSize), intType, &blockSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (rate), urids.map (LV2_ATOM__Float), &rate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };

        // Forwards to the same UridMap as the urid:map feature, so a URI gets the same number by
        // either route. The callback's map name is ignored.
        uriMap = { &urids, [] (LV2_URI_Map_Callback_Data data, const char*, const char* uri)
                           { return static_cast<UridMap*> (data)->map (uri); } };
        log = { nullptr, ignoreLog, [] (LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; } };

        // Entries without data work by their presence alone; the others hand over a structure that
        // the plug-in may use.
        features = {
            { LV2_UI__noUserResize, nullptr },
            { LV2_UI__fixedSize, nullptr },
            { LV2_UI__idleInterface, nullptr },
            { LV2_UI_PREFIX "makeResident", nullptr },
            { LV2_BUF_SIZE__boundedBlockLength, nullptr },
            { LV2_BUF_SIZE__fixedBlockLength, nullptr },
            { LV2_OPTIONS__options, options.data() },
            { LV2_URI_MAP_URI, &uriMap },
            { LV2_URID__map, &urids.mapFeature },
            { LV2_URID__unmap, &urids.unmapFeature },
            { LV2_LOG__log, &log },
            { "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget", nullptr },
        };
        // Addresses are taken only once features is complete, since a vector that grows may move
        // its elements. LV2 expects the array of pointers to end with a null.
        for (auto& feature : features)
            pointers.push_back (&feature);
        pointers.push_back (nullptr);
    }

    // The types of Audacity's own members.
    int sequenceSize = 8192;
    // 1048576 is 0x100000, so on a little-endian machine the first four of the eight bytes already
    // hold the whole value and the other four are zero.
    size_t blockSize = 1048576, minBlockSize = 1, maxBlockSize = 1048576;
    float rate = (float) sampleRate;

    std::vector<LV2_Options_Option> options;
    LV2_URI_Map_Feature uriMap {};
    LV2_Log_Log log {};
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

// Collects the objects of all statements about the plug-in with this predicate; the null passed as
// object matches any. A predicate that is not used gives an empty vector, not an error.
std::vector<std::string> values (const Lv2World& lv2, const char* predicate)
{
    std::vector<std::string> result;
    auto* nodes = lilv_world_find_nodes (lv2.world, lilv_plugin_get_uri (lv2.plugin), lv2.uri (predicate), nullptr);
    LILV_FOREACH (nodes, i, nodes)
        result.push_back (lilv_node_as_uri (lilv_nodes_get (nodes, i)));
    // The strings belong to the nodes, so they are copied into result before the nodes are freed.
    lilv_nodes_free (nodes);
    return result;
}
}

TEST (Lv2Audacity, EveryRequiredFeatureAndOptionIsOneAudacityGives)
{
    Lv2World lv2 { builtLv2SearchPath() };
    ASSERT_NE (lv2.plugin, nullptr);
    UridMap urids;
    AudacityFeatures audacity { urids };

    // Read as the required ones are: urid:map among them, which the plug-in can do without.
    const auto optional = values (lv2, LV2_CORE__optionalFeature);
    // An empty list would let the two loops below pass without checking anything. Finding a known
    // entry first shows that the query works.
    EXPECT_NE (std::find (optional.begin(), optional.end(), LV2_URID__map), optional.end());
    for (const auto& uri : values (lv2, LV2_CORE__requiredFeature))
        EXPECT_TRUE (std::any_of (audacity.features.begin(), audacity.features.end(),
                                  [&] (const LV2_Feature& f) { return uri == f.URI; })) << uri;

    // Options carry numbers where features carry URIs, so the required URI is mapped through the
    // same UridMap that numbered the options.
    for (const auto& uri : values (lv2, LV2_OPTIONS__requiredOption))
        EXPECT_TRUE (std::any_of (audacity.options.begin(), audacity.options.end(),
                                  [&] (const LV2_Options_Option& o) { return o.key == urids.map (uri.c_str()); })) << uri;
}

TEST (Lv2Audacity, InstantiatesWithAudacitysOptionsAndRendersAsWithPlainOptions)
{
    Lv2World lv2 { builtLv2SearchPath() };
    ASSERT_NE (lv2.plugin, nullptr);
    UridMap urids;
    AudacityFeatures audacity { urids };
    // The same maximum goes to both instances, so the feature lists are what differs between them.
    // Six seconds are 264600 samples, less than one such block.
    const auto maxBlock = (int) audacity.maxBlockSize;

    Lv2Instance inAudacity { lv2, urids, audacity.pointers.data(), sampleRate, maxBlock };
    ASSERT_TRUE (inAudacity.valid());
    auto audio = speechLikeSignal (2, sampleRate, 6.0);
    inAudacity.process (audio);

    // The same samples as from a host that passes its block length as a 4-byte atom:Int.
    HostFeatures plain { urids, maxBlock, (float) sampleRate };
    Lv2Instance elsewhere { lv2, urids, plain.list(), sampleRate, maxBlock };
    ASSERT_TRUE (elsewhere.valid());
    // process overwrites its buffer, so the signal is generated anew for each use. The comparison
    // relies on it coming out identical each time.
    auto expected = speechLikeSignal (2, sampleRate, 6.0);
    elsewhere.process (expected);

    const auto input = speechLikeSignal (2, sampleRate, 6.0);
    for (int c = 0; c < 2; ++c)
    {
        const auto bytes = sizeof (float) * (size_t) audio.getNumSamples();
        // Compares bit for bit, without a tolerance. The check against the untouched input that
        // follows is needed because two instances that passed the audio straight through would
        // also agree with each other.
        EXPECT_EQ (std::memcmp (audio.getReadPointer (c), expected.getReadPointer (c), bytes), 0) << "channel " << c;
        EXPECT_NE (std::memcmp (audio.getReadPointer (c), input.getReadPointer (c), bytes), 0) << "channel " << c;
    }
}
