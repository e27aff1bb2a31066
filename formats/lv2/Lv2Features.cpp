/*
 * Finds a host's features by URI and reads typed values from its options array. Option keys and
 * types are numbers, so each URI goes through the host's urid:map first. A value is read only when
 * its type and size fit; otherwise the caller gets its fallback or nothing.
 */
#include "formats/lv2/Lv2Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace
{
// The option with this key, or nullptr.
const LV2_Options_Option* findOption (const LV2_Feature* const* features, const char* key) noexcept
{
    const auto* map = featureData<LV2_URID_Map> (features, LV2_URID__map);
    const auto* option = featureData<LV2_Options_Option> (features, LV2_OPTIONS__options);
    if (map == nullptr || option == nullptr)
        return nullptr;

    const auto urid = map->map (map->handle, key);
    // A key of 0 ends the array. A matching option without a value is passed over, and the search
    // goes on.
    for (; option->key != 0; ++option)
        if (option->key == urid && option->value != nullptr)
            return option;
    return nullptr;
}

// Needs urid:map to be present: callers use it only after findOption has returned an option, which
// proves that it is.
LV2_URID mapped (const LV2_Feature* const* features, const char* uri) noexcept
{
    const auto* map = featureData<LV2_URID_Map> (features, LV2_URID__map);
    return map->map (map->handle, uri);
}
} // namespace

const void* findFeature (const LV2_Feature* const* features, const char* uri) noexcept
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

int maxBlockLength (const LV2_Feature* const* features, int otherwise) noexcept
{
    const auto* option = findOption (features, LV2_BUF_SIZE__maxBlockLength);
    if (option == nullptr)
        return otherwise;

    // Stays 0, and so ends as `otherwise`, when type and size do not fit. With `otherwise` at
    // 8192, 512 gives 512 while 1000000 and -1 give 8192; the 64-bit comparison comes before the
    // narrowing to int.
    int64_t length = 0;
    const auto isInt = option->type == mapped (features, LV2_ATOM__Int);
    const auto isLong = option->type == mapped (features, LV2_ATOM__Long);
    if (isInt && option->size == sizeof (int32_t))
        length = *static_cast<const int32_t*> (option->value);
    else if ((isInt || isLong) && option->size == sizeof (int64_t))
        length = *static_cast<const int64_t*> (option->value);

    // A host may give no bound (Audacity's is a million): the pieces stay small.
    return length > 0 ? (int) (length < otherwise ? length : otherwise) : otherwise;
}

std::optional<float> scaleFactor (const LV2_Feature* const* features) noexcept
{
    const auto* option = findOption (features, LV2_UI__scaleFactor);
    const auto isFloat = option != nullptr && option->type == mapped (features, LV2_ATOM__Float) && option->size == sizeof (float);
    return isFloat ? std::optional (*static_cast<const float*> (option->value)) : std::nullopt;
}
