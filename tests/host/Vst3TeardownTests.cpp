// The VST3 torn down as a bare host may legally do it, through the SDK's interfaces alone:
// the component and the controller terminated and released in either order, with time
// between the two. Nothing may run on after its MessageManager has gone (the sanitizer
// tree sees invalid reads and leaks), spin between the two calls, or keep the bundle loaded.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
// JUCE names its message thread with a name longer than the kernel keeps, so it cannot be
// told by name: the process's threads are counted instead.
int threadCount()
{
    const auto tasks = std::filesystem::directory_iterator ("/proc/self/task");
    return (int) std::distance (std::filesystem::begin (tasks), std::filesystem::end (tasks));
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// One instance as a bare host holds it: the component, its audio processor and the
// controller, connected to each other directly.
struct BareInstance
{
    explicit BareInstance (IPluginFactory& factory)
    {
        PClassInfo info;
        if (factory.getClassInfo (0, &info) != kResultOk
            || factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk
            || component->initialize (nullptr) != kResultOk)
            return;

        TUID controllerId;
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
    }

    bool valid() const { return processor != nullptr && componentPoint != nullptr && controllerPoint != nullptr; }

    void connect()
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    void disconnect()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
    }

    // A few blocks of a stereo tone, as a host's engine runs them.
    void processAFewBlocks()
    {
        constexpr int blockSize = 256;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
        ASSERT_EQ (component->setActive (true), kResultOk);
        processor->setProcessing (true);

        std::vector<float> left (blockSize), right (blockSize);
        Vst::Sample32* channels[] { left.data(), right.data() };
        Vst::AudioBusBuffers input {}, output {};
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = output.channelBuffers32 = channels;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        for (int block = 0; block < 20; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.1f * (float) std::sin (0.13 * (block * blockSize + i));
            ASSERT_EQ (processor->process (data), kResultOk);
        }

        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
    }

    void endComponent() { component->terminate(); component->release(); }
    void endController() { controller->terminate(); controller->release(); }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace

TEST (Vst3Teardown, EitherOrderOfReleaseLeavesNothingRunning)
{
    for (const auto componentFirst : { true, false })
    {
        SCOPED_TRACE (componentFirst ? "component first" : "controller first");
        const auto threadsBefore = threadCount();
        auto* module = dlopen (TORVO_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module, nullptr) << dlerror();
        auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (module, "ModuleEntry"));
        auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (module, "GetPluginFactory"));
        ASSERT_TRUE (moduleEntry && moduleExit && getFactory);
        ASSERT_TRUE (moduleEntry (module));
        auto* factory = getFactory();
        ASSERT_NE (factory, nullptr);

        BareInstance instance (*factory);
        ASSERT_TRUE (instance.valid());
        instance.connect();
        instance.processAFewBlocks();
        instance.disconnect();

        if (componentFirst)
            instance.endComponent();
        else
            instance.endController();

        // What is left must wait quietly for the host's next call: the message thread goes
        // with the component, and nothing spins meanwhile.
        const auto cpuBefore = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::seconds (1));
        EXPECT_LT (processCpuSeconds() - cpuBefore, 0.2);
        if (componentFirst)
            EXPECT_EQ (threadCount(), threadsBefore);

        if (componentFirst)
            instance.endController();
        else
            instance.endComponent();

        factory->release();
        EXPECT_EQ (threadCount(), threadsBefore);
        ASSERT_TRUE (moduleExit());
        ASSERT_EQ (dlclose (module), 0);
        // Unloaded: nothing of it, and no thread in its code, is left.
        EXPECT_EQ (dlopen (TORVO_VST3_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}
