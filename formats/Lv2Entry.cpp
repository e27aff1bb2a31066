// The LV2 bundle's entry point. JUCE's LV2 wrapper does all the work; its own entry point is
// compiled as juceLv2Descriptor (see CMakeLists.txt), and this one hands out JUCE's
// descriptor with one mend in instantiate.
//
// JUCE 7.0.5 takes the host's maximum block length only as a 4-byte atom:Int or an 8-byte
// atom:Long and otherwise refuses to instantiate. Audacity 3.2 passes its block lengths as
// atom:Int holding the 8 bytes of a size_t, so Audacity finds the plug-in incompatible. An
// 8-byte atom:Int is handed on as what it holds, an atom:Long; every other option, and the
// options of hosts that pass 4-byte integers, reach JUCE as they are.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Feature* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;
    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const auto* juce = juceLv2Descriptor (0);
    const auto* optionsFeature = findFeature (features, LV2_OPTIONS__options);
    const auto* mapFeature = findFeature (features, LV2_URID__map);
    if (optionsFeature == nullptr || optionsFeature->data == nullptr || mapFeature == nullptr || mapFeature->data == nullptr)
        return juce->instantiate (juce, sampleRate, bundlePath, features);

    const auto* map = static_cast<const LV2_URID_Map*> (mapFeature->data);
    const auto intType = map->map (map->handle, LV2_ATOM__Int);
    const auto longType = map->map (map->handle, LV2_ATOM__Long);

    std::vector<LV2_Options_Option> options;
    for (auto* option = static_cast<const LV2_Options_Option*> (optionsFeature->data); option->key != 0; ++option)
    {
        options.push_back (*option);
        if (option->type == intType && option->size == sizeof (int64_t))
            options.back().type = longType;
    }
    options.push_back ({});

    const LV2_Feature mendedOptions { LV2_OPTIONS__options, options.data() };
    std::vector<const LV2_Feature*> mendedFeatures;
    for (auto* feature = features; *feature != nullptr; ++feature)
        mendedFeatures.push_back (*feature == optionsFeature ? &mendedOptions : *feature);
    mendedFeatures.push_back (nullptr);

    return juce->instantiate (juce, sampleRate, bundlePath, mendedFeatures.data());
}
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor = []
    {
        auto d = *juceLv2Descriptor (0);
        d.instantiate = instantiate;
        return d;
    }();

    return index == 0 ? &descriptor : nullptr;
}
