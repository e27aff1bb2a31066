// The LV2 plug-in's entry point: Torvo-One in stereo under the URI that 1.2.0 had, and
// in mono under its own.
#include "formats/lv2/Lv2Instance.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace
{
// The handle is the pointer that instantiate() returned, so the cast is valid until cleanup
// deletes the instance.
Lv2Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Lv2Instance*> (handle);
}

// The channel count is a template argument, so each descriptor gets a plain function pointer with
// the count built in.
template <int channels>
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    try
    {
        return new Lv2Instance (channels, sampleRate, features);
    }
    catch (const std::exception&)
    {
        // An exception must not cross the C interface into the host; null tells it that the
        // instance could not be made.
        return nullptr;
    }
}

LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                       const LV2_Feature* const*)
{
    return instanceOf (handle).save (store, state);
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                          const LV2_Feature* const*)
{
    return instanceOf (handle).restore (retrieve, state);
}

const void* extensionData (const char* uri)
{
    // Static, as the host keeps using the pointer after this returns.
    static const LV2_State_Interface state { save, restore };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

template <int channels>
constexpr LV2_Descriptor descriptor (const char* uri)
{
    // In LV2_Descriptor's order: the empty sixth entry is deactivate, the seventh, cleanup,
    // deletes what instantiate() made.
    return {
        uri,
        instantiate<channels>,
        [] (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).connect (port, data); },
        [] (LV2_Handle handle) { instanceOf (handle).activate(); },
        [] (LV2_Handle handle, uint32_t frames) { instanceOf (handle).run (frames); },
        [] (LV2_Handle) {},
        [] (LV2_Handle handle) { delete &instanceOf (handle); },
        extensionData,
    };
}

constexpr LV2_Descriptor stereo = descriptor<2> (TORVO_LV2_URI);
constexpr LV2_Descriptor mono = descriptor<1> (TORVO_LV2_URI "#mono");
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Hosts count up from 0 until they get null: 0 gives stereo, 1 mono, 2 ends the list.
    return index == 0 ? &stereo : index == 1 ? &mono : nullptr;
}
