// examples/pipewire/*.conf: both microphone configurations load into a PipeWire started
// with its own configuration folder, and pw-cli changes a control while it runs.
#include "pipelines/PipelineSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
// A PipeWire daemon with Debian's default configuration, the examples dropped into its
// pipewire.conf.d as a user does, its socket in a folder of its own; no sound card or
// session manager needed.
class TestPipewire
{
public:
    explicit TestPipewire (const juce::File& dir)
        : configHome (dir.getChildFile ("config").getFullPathName().toStdString()),
          environment { { "XDG_CONFIG_HOME", configHome.c_str() }, { "XDG_RUNTIME_DIR", runtimeDir.c_str() },
                        { "PIPEWIRE_RUNTIME_DIR", nullptr },
                        { "PIPEWIRE_CONFIG_DIR", nullptr }, { "PIPEWIRE_REMOTE", nullptr } }
    {
    }

    ~TestPipewire()
    {
        daemon.kill();
        // JUCE's file listing leaves out the socket, so it could not empty the folder.
        std::error_code ignored;
        std::filesystem::remove_all (runtimeDir, ignored);
    }

    juce::File confDir() const { return juce::File (configHome).getChildFile ("pipewire/pipewire.conf.d"); }

    bool start() { return daemon.start ("pipewire"); }

    // pw-cli's listing of the nodes once each name is there, else after 10 seconds.
    juce::String nodesOnceListed (const juce::StringArray& names)
    {
        juce::String listing;
        for (int tries = 0; tries < 100 && daemon.isRunning(); ++tries)
        {
            listing = runProgram ({ "pw-cli", "ls", "Node" }).out;
            if (std::all_of (names.begin(), names.end(), [&] (const auto& name) { return listing.contains ("\"" + name + "\""); }))
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
        return listing;
    }

    juce::String log() { return daemon.isRunning() ? juce::String() : daemon.readAllProcessOutput(); }

private:
    // A socket's path holds at most 108 bytes, which the build tree's folders may pass.
    static std::string shortTemporaryFolder()
    {
        char name[] = "/tmp/torvo-pipewire-XXXXXX";
        return mkdtemp (name) != nullptr ? name : "";
    }

    const std::string configHome, runtimeDir = shortTemporaryFolder();
    const ScopedEnvironment environment;
    juce::ChildProcess daemon;
};

// A filter-chain control's value as pw-cli enum-params prints it: the line after its name.
juce::String controlValue (const juce::String& props, const juce::String& control)
{
    const auto lines = juce::StringArray::fromLines (props);
    const auto at = lines.indexOf ("        String \"" + control + "\"");
    return at >= 0 ? lines[at + 1].trim() : juce::String();
}
} // namespace

TEST_F (PipelineTest, PipewireLoadsBothMicrophonesAndPwCliChangesTheirControls)
{
    if (! installed ("pipewire") || ! installed ("pw-cli"))
        GTEST_SKIP() << "PipeWire is not installed (Debian package pipewire)";

    TestPipewire pipewire (dir);
    ASSERT_TRUE (pipewire.confDir().createDirectory());
    for (const auto* name : { "torvo-one-mic-mono.conf", "torvo-one-mic-stereo.conf" })
        ASSERT_TRUE (examples.getChildFile ("pipewire").getChildFile (name).copyFileTo (pipewire.confDir().getChildFile (name)));
    ASSERT_TRUE (pipewire.start());

    const juce::StringArray captures { "capture.torvo_one_mic_mono", "capture.torvo_one_mic_stereo" };
    const auto nodes = pipewire.nodesOnceListed ({ captures[0], captures[1], "torvo_one_mic_mono", "torvo_one_mic_stereo" });
    for (const auto& name : { "torvo_one_mic_mono", "torvo_one_mic_stereo" })
        ASSERT_TRUE (nodes.contains ("node.name = \"" + juce::String (name) + "\"")) << nodes << pipewire.log();

    for (const auto& capture : captures)
    {
        SCOPED_TRACE (capture.toStdString());
        const auto before = runProgram ({ "pw-cli", "enum-params", capture, "Props" });
        ASSERT_EQ (before.exitCode, 0) << before.err;
        EXPECT_EQ (controlValue (before.out, "torvo:low_gain"), "Float 12.000000") << "the configuration's value";
        EXPECT_EQ (controlValue (before.out, "torvo:enabled"), "Float 1.000000") << "the port's own default";
        EXPECT_EQ (controlValue (before.out, "torvo:trim"), "Float 1.000000") << "the configuration's value";

        const auto set = runProgram ({ "pw-cli", "set-param", capture, "Props",
                                       "{ params = [ \"torvo:makeup_gain\" 6.0 \"torvo:floor\" -40.0 ] }" });
        ASSERT_EQ (set.exitCode, 0) << set.err;

        const auto after = runProgram ({ "pw-cli", "enum-params", capture, "Props" });
        EXPECT_EQ (controlValue (after.out, "torvo:makeup_gain"), "Float 6.000000") << after.out;
        EXPECT_EQ (controlValue (after.out, "torvo:floor"), "Float -40.000000") << after.out;
        EXPECT_EQ (controlValue (after.out, "torvo:low_gain"), "Float 12.000000") << "the others as they were";
    }
}
