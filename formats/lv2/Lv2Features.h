#pragma once

#include <optional>

#include <lv2/core/lv2.h>

// What a plug-in or UI reads from the features a host gives it.

// The data of the feature with this URI, or nullptr when the host gives none.
const void* findFeature (const LV2_Feature* const* features, const char* uri) noexcept;

template <typename Data>
const Data* featureData (const LV2_Feature* const* features, const char* uri) noexcept
{
    return static_cast<const Data*> (findFeature (features, uri));
}

// The host's maximum block length from its options, or `otherwise` when it gives none.
// An atom:Int is read as 4 bytes or, as Audacity 3.2 passes its size_t, as 8.
int maxBlockLength (const LV2_Feature* const* features, int otherwise) noexcept;

// The ui:scaleFactor in the options, none when there is none.
std::optional<float> scaleFactor (const LV2_Feature* const* features) noexcept;
