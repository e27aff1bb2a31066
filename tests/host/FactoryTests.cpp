// Reads the bundle's factory through the raw VST3 interfaces, as a host does
// before it creates anything.
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
// Holds one dlopen reference for the life of the object, so an ASSERT that leaves the test early
// still closes the library. Pointers obtained through symbol() must not be called once it is gone.
struct Module
{
    // RTLD_NOW binds every function while loading, so an unresolved one shows up here as a null
    // handle and not at some later call.
    Module() : handle (dlopen (TORVO_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~Module() { if (handle != nullptr) dlclose (handle); }

    // The cast takes the caller's word for the signature. A name the library does not export comes
    // back null, so check the pointer before calling it.
    template <typename Fn>
    Fn symbol (const char* name) const { return reinterpret_cast<Fn> (dlsym (handle, name)); }

    void* handle;
};

// Writes w0 and w1 most significant byte first, whatever the machine's byte order: 0xABCDEF01
// becomes AB CD EF 01. The last eight bytes are the characters of codes, which must therefore have
// at least eight; its terminator is not copied.
std::array<unsigned char, 16> classId (std::uint32_t w0, std::uint32_t w1, const char* codes)
{
    std::array<unsigned char, 16> id {};
    for (int i = 0; i < 4; ++i)
    {
        id[(size_t) i] = (unsigned char) (w0 >> (24 - 8 * i));
        id[(size_t) (4 + i)] = (unsigned char) (w1 >> (24 - 8 * i));
    }
    std::memcpy (id.data() + 8, codes, 8);
    return id;
}
}

TEST (Factory, ReportsTwoClassesWithTheirIdentity)
{
    Module module;
    ASSERT_NE (module.handle, nullptr) << dlerror();

    auto moduleEntry = module.symbol<bool (*) (void*)> ("ModuleEntry");
    auto moduleExit = module.symbol<bool (*)()> ("ModuleExit");
    auto getFactory = module.symbol<IPluginFactory* (*)()> ("GetPluginFactory");
    ASSERT_TRUE (moduleEntry && moduleExit && getFactory);
    // ModuleEntry has to succeed before the factory is asked for, and ModuleExit comes only after
    // the last interface is released.
    ASSERT_TRUE (moduleEntry (module.handle));

    IPluginFactory* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "BrindlePlugins");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    // queryInterface adds a reference of its own, so factory and factory2 are each released at the
    // end.
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    ASSERT_EQ (factory2->countClasses(), 2);

    struct Expected { const char* category; std::array<unsigned char, 16> cid; };
    const Expected expected[] = {
        { "Audio Module Class", classId (0xABCDEF01, 0x9182FAEB, "BrndTrv1") },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD, "BrndTrv1") },
    };

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), kResultOk);
        EXPECT_STREQ (c.category, expected[i].category);
        EXPECT_STREQ (c.name, "Torvo-One");
        // A cid is 16 raw bytes without a terminator, hence memcmp and not a string comparison.
        EXPECT_EQ (std::memcmp (c.cid, expected[i].cid.data(), 16), 0);
        EXPECT_EQ (c.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_STREQ (c.subCategories, "Fx|Dynamics");
        EXPECT_STREQ (c.vendor, "BrindlePlugins");
        EXPECT_STREQ (c.version, "1.4.0");
        // rfind from position 0 can match only at the start, which makes this a prefix test: any
        // 3.x SDK passes.
        EXPECT_TRUE (std::string (c.sdkVersion).rfind ("VST 3.", 0) == 0) << c.sdkVersion;
    }

    factory2->release();
    factory->release();
    EXPECT_TRUE (moduleExit());
}
