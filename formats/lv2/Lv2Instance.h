#pragma once

#include "formats/lv2/Lv2MessageThread.h"
#include "formats/lv2/Lv2Ports.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <memory>

class TorvoAudioProcessor;

// A parameter's value in its own unit, as its port holds it.
float plainValueOf (const juce::RangedAudioParameter&) noexcept;

// One instance of the LV2 plug-in, mono or stereo: the processor driven by the ports.
// Each block takes the parameter ports that changed, then runs the processor in pieces
// of at most the host's maximum block length, then publishes the levels.
class Lv2Instance final
{
public:
    Lv2Instance (int channels, double sampleRate, const LV2_Feature* const* features);
    ~Lv2Instance();

    void connect (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t frames) noexcept;

    // The settings as JUCE's LV2 wrapper of 1.2.0 saved them, so that its projects and
    // this version's open in either, and a mark that the ports hold them. Hosts save and
    // restore the ports' values themselves: restoring a state with the mark, the ports'
    // values win over the state's, in whatever order the host sets the two. A state without
    // it (1.2.0 had no parameter ports, and 1.3.0 did not mark its states) keeps its
    // settings until the host moves a port.
    LV2_State_Status save (LV2_State_Store_Function, LV2_State_Handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function, LV2_State_Handle);

    // For the UI, which reaches the instance through instance-access.
    TorvoAudioProcessor& processor() noexcept { return *torvo; }
    Lv2MessageThread& messageThread() noexcept { return *thread; }
    juce::RangedAudioParameter& parameter (uint32_t index) const noexcept { return *parameters[index]; }
    int channelCount() const noexcept { return channels; }
    // From the host's UI thread: a value the host has for a parameter's port. It is applied,
    // and told to the parameter's listeners, only when the port holds it now and the audio
    // thread has not taken it yet: events come late, in bursts, and an older one must not
    // undo what the audio thread has taken since.
    void takeHostValue (uint32_t parameter, float value);
    // True when the value is the one the audio thread last took from the parameter's port,
    // and the port holds it still.
    bool tookFromPort (uint32_t parameter, float plain) const noexcept;
    // Tells the parameters' listeners (the editor's controls) of the values that ports
    // set since the last call; the audio thread sets them without telling, as telling locks.
    void announcePortChanges();

private:
    void takeParameterPorts() noexcept;
    // True when the next run() takes this value from the parameter's port.
    bool portValueIsNew (uint32_t parameter, float value) const noexcept;
    juce::MemoryBlock stateAsThePortsHaveIt() const;
    void process (int offset, int frames) noexcept;
    void publishLevels() noexcept;

    juce::SharedResourcePointer<Lv2MessageThread> thread;
    std::unique_ptr<TorvoAudioProcessor> torvo;
    const int channels;
    const double rate;
    int maxBlock;
    LV2_URID stateKey = 0, stringType = 0, portsHoldTheSettingsKey = 0, boolType = 0;

    std::array<juce::RangedAudioParameter*, Lv2Ports::parameterCount> parameters {};
    std::array<std::atomic<float>*, Lv2Ports::parameterCount> rawValues {};
    std::array<const float*, Lv2Ports::parameterCount> parameterPorts {};
    const float* enabledPort = nullptr;
    std::array<float*, 4> levelPorts {};
    std::array<const float*, 2> inputs {};
    std::array<float*, 2> outputs {};

    // The value last taken from each parameter port (NaN before the first). After a
    // restore of a state whose settings the ports do not hold, the ports' values are taken
    // as seen without being applied, so that the restored settings stay until a port moves:
    // all but those the host wrote after the restore, which differ from what they held then.
    std::array<std::atomic<float>, Lv2Ports::parameterCount> taken;
    std::array<std::atomic<bool>, Lv2Ports::parameterCount> unannounced {};
    std::atomic<bool> adoptPorts { false };
    std::array<float, Lv2Ports::parameterCount> portsAtRestore {};
    bool enabled = true;

    juce::AudioBuffer<float> block;
    juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Instance)
};
