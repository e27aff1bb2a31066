// The bundle as the dynamic loader sees it: what it needs, and that it leaves nothing
// behind when a host unloads it.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

using namespace Steinberg;

namespace
{
std::string realPath (const char* path)
{
    char resolved[PATH_MAX];
    return realpath (path, resolved) != nullptr ? resolved : path;
}

bool isMapped (const std::string& path)
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.find (path) != std::string::npos)
            return true;
    return false;
}

std::set<std::string> neededLibraries (void* handle)
{
    link_map* map = nullptr;
    if (dlinfo (handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};

    const char* strings = nullptr;
    for (auto* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB)
            strings = reinterpret_cast<const char*> (d->d_un.d_ptr);

    std::set<std::string> needed;
    for (auto* d = map->l_ld; d->d_tag != DT_NULL && strings != nullptr; ++d)
        if (d->d_tag == DT_NEEDED)
            needed.insert (strings + d->d_un.d_val);
    return needed;
}

// Creates, initialises and releases one processor, as a host's scan does.
void createAndReleaseAComponent (IPluginFactory& factory)
{
    PClassInfo info;
    ASSERT_EQ (factory.getClassInfo (0, &info), kResultOk);

    void* object = nullptr;
    ASSERT_EQ (factory.createInstance (info.cid, Vst::IComponent::iid, &object), kResultOk);
    auto* component = static_cast<Vst::IComponent*> (object);
    EXPECT_EQ (component->initialize (nullptr), kResultOk);
    EXPECT_EQ (component->terminate(), kResultOk);
    component->release();
}
}

// Anything else would keep the bundle from loading where that library is another version.
TEST (Module, NeedsOnlyTheRuntimesFreeTypeLibpngAndZlib)
{
    void* handle = dlopen (TORVO_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    std::set<std::string> allowed { "libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1",
                                    "ld-linux-x86-64.so.2", "libstdc++.so.6", "libgcc_s.so.1",
                                    "libfreetype.so.6", "libpng16.so.16", "libz.so.1" };
   #if TORVO_SANITIZED
    // The sanitizer trees' runtimes, and GCC's libatomic, which JUCE links for clang.
    for (const auto* runtime : { "libasan.so.8", "libtsan.so.2", "libubsan.so.1", "libatomic.so.1" })
        allowed.insert (runtime);
   #endif

    const auto needed = neededLibraries (handle);
    EXPECT_FALSE (needed.empty());
    for (const auto& library : needed)
        EXPECT_TRUE (allowed.count (library) == 1) << library;

    dlclose (handle);
}

// A host that rescans, or a developer who rebuilds, must get the new code on the next load.
TEST (Module, UnloadsCompletelyAfterModuleExit)
{
    const auto path = realPath (TORVO_VST3_LIBRARY);
    ASSERT_FALSE (isMapped (path));

    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
    auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory"));
    ASSERT_TRUE (moduleEntry && moduleExit && getFactory);

    ASSERT_TRUE (moduleEntry (handle));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);
    createAndReleaseAComponent (*factory);
    factory->release();
    ASSERT_TRUE (moduleExit());

    ASSERT_EQ (dlclose (handle), 0);
    EXPECT_FALSE (isMapped (path));
}
