#include "formats/lv2/Lv2Instance.h"

#include "formats/lv2/Lv2Features.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The longest piece the processor runs at once: the host's maximum block length up to this,
// and this when the host does not say.
constexpr int defaultMaxBlock = 8192;

// JUCE's LV2 wrapper of 1.2.0 saved the state block under this key, in JUCE's base-64.
const juce::String stateKeyUri = juce::String (TORVO_LV2_URI) + ":StateString";
// Saved beside it since the parameters have ports: the host's port values are the settings.
const juce::String portsHoldTheSettingsUri = juce::String (TORVO_LV2_URI) + ":PortsHoldTheSettings";
// A port's value as the parameter holds it: within its range, on its steps.
float legalValue (const juce::RangedAudioParameter& parameter, float portValue) noexcept
{
    return parameter.getNormalisableRange().snapToLegalValue (portValue);
}

// The state's value of a parameter: its "PARAM" child, not another kind that names it.
juce::ValueTree parameterChild (const juce::ValueTree& state, const char* id)
{
    for (const auto& child : state)
        if (child.hasType (TorvoParameters::valueType) && child["id"].toString() == id)
            return child;
    return {};
}
} // namespace

float plainValueOf (const juce::RangedAudioParameter& parameter) noexcept
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

Lv2Instance::Lv2Instance (int channelCount, double sampleRate, const LV2_Feature* const* features)
    : channels (channelCount), rate (sampleRate), maxBlock (maxBlockLength (features, defaultMaxBlock))
{
    // Without urid:map (lv2apply gives none) the plug-in runs, and only its state declines.
    if (const auto* map = featureData<LV2_URID_Map> (features, LV2_URID__map))
    {
        stateKey = map->map (map->handle, stateKeyUri.toRawUTF8());
        stringType = map->map (map->handle, LV2_ATOM__String);
        portsHoldTheSettingsKey = map->map (map->handle, portsHoldTheSettingsUri.toRawUTF8());
        boolType = map->map (map->handle, LV2_ATOM__Bool);
    }

    thread->call ([this]
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        torvo = std::make_unique<TorvoAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    });

    for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
    {
        const auto* id = TorvoParameters::allIds[i];
        parameters[i] = torvo->parameters.getParameter (id);
        rawValues[i] = torvo->parameters.getRawParameterValue (id);
        taken[i] = std::numeric_limits<float>::quiet_NaN();
    }

    const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    torvo->setBusesLayout ({ { layout }, { layout } });
}

Lv2Instance::~Lv2Instance()
{
    thread->call ([this] { torvo.reset(); });
}

void Lv2Instance::connect (uint32_t port, void* data) noexcept
{
    if (const auto parameter = Lv2Ports::parameterOfPort (port, channels); parameter < Lv2Ports::parameterCount)
        parameterPorts[parameter] = static_cast<const float*> (data);
    else if (port == Lv2Ports::enabled)
        enabledPort = static_cast<const float*> (data);
    else if (port < Lv2Ports::firstAudio)
        levelPorts[port - Lv2Ports::inputLevel] = static_cast<float*> (data);
    else if (port < Lv2Ports::audioOut (0, channels))
        inputs[port - Lv2Ports::firstAudio] = static_cast<const float*> (data);
    else if (port < Lv2Ports::floor (channels))
        outputs[port - Lv2Ports::audioOut (0, channels)] = static_cast<float*> (data);
}

void Lv2Instance::activate()
{
    torvo->setRateAndBufferSizeDetails (rate, maxBlock);
    torvo->prepareToPlay (rate, maxBlock);
}

void Lv2Instance::run (uint32_t frames) noexcept
{
    takeParameterPorts();
    // As an lv2:toggled port is read: on for any value above 0.
    if (enabledPort != nullptr && std::isfinite (*enabledPort))
        enabled = *enabledPort > 0.0f;

    for (int c = 0; c < channels; ++c)
        if (inputs[(size_t) c] != outputs[(size_t) c] && inputs[(size_t) c] != nullptr && outputs[(size_t) c] != nullptr)
            std::copy_n (inputs[(size_t) c], frames, outputs[(size_t) c]);

    // Disabled, the input passes as it is, crossfaded as the VST3's bypass is.
    for (uint32_t done = 0; done < frames;)
    {
        const auto piece = (int) juce::jmin (frames - done, (uint32_t) maxBlock);
        process ((int) done, piece);
        done += (uint32_t) piece;
    }
    publishLevels();
}

bool Lv2Instance::portValueIsNew (uint32_t i, float value) const noexcept
{
    // A value that is no number is ignored: the last good one stays.
    if (! std::isfinite (value) || value == taken[i].load (std::memory_order_relaxed))
        return false;
    return ! adoptPorts.load() || (std::isfinite (portsAtRestore[i]) && value != portsAtRestore[i]);
}

void Lv2Instance::takeParameterPorts() noexcept
{
    for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
    {
        if (parameterPorts[i] == nullptr)
            continue;
        const auto value = *parameterPorts[i];
        const auto isNew = portValueIsNew (i, value);
        if (std::isfinite (value))
            taken[i] = value;
        if (! isNew)
            continue;

        auto& parameter = *parameters[i];
        const auto plain = legalValue (parameter, value);
        if (plain == plainValueOf (parameter))
            continue;
        // The processor reads the raw value at the block's start; the parameter's own value
        // is what the editor and the state show. Neither store locks.
        parameter.setValue (parameter.convertTo0to1 (plain));
        rawValues[i]->store (plain);
        unannounced[i] = true;
    }
    // Cleared once the ports are taken: a save meanwhile still keeps the restored settings.
    adoptPorts = false;
}

void Lv2Instance::process (int offset, int frames) noexcept
{
    std::array<float*, 2> channelData {};
    for (int c = 0; c < channels; ++c)
    {
        if (outputs[(size_t) c] == nullptr)
            return;
        channelData[(size_t) c] = outputs[(size_t) c] + offset;
    }
    block.setDataToReferTo (channelData.data(), channels, frames);
    if (enabled)
        torvo->processBlock (block, noMidi);
    else
        torvo->processBlockBypassed (block, noMidi);
}

void Lv2Instance::publishLevels() noexcept
{
    // Generic meters fill from the bottom of a port's range: the reduction reads as the
    // positive amount it takes away, empty at rest (0, not -0), as other compressors publish it.
    const std::array<float, 4> levels { torvo->meterInput.load(), torvo->meterLeveller.load(), 0.0f - torvo->meterCompressor.load(),
                                        torvo->meterOutput.load() };
    for (size_t i = 0; i < levels.size(); ++i)
        if (levelPorts[i] != nullptr)
            *levelPorts[i] = levels[i];
}

void Lv2Instance::takeHostValue (uint32_t index, float value)
{
    if (index >= Lv2Ports::parameterCount || ! std::isfinite (value) || taken[index].load() == value)
        return;
    // The host writes the port from its own thread; this reads what it wrote.
    if (parameterPorts[index] != nullptr && *parameterPorts[index] != value)
        return;

    auto& parameter = *parameters[index];
    const auto plain = legalValue (parameter, value);
    if (plain != plainValueOf (parameter))
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

bool Lv2Instance::tookFromPort (uint32_t index, float plain) const noexcept
{
    const auto port = taken[index].load();
    // A port the host has moved since is not what the parameter came from.
    const auto unchanged = parameterPorts[index] != nullptr && *parameterPorts[index] == port;
    return unchanged && std::isfinite (port) && legalValue (*parameters[index], port) == plain;
}

void Lv2Instance::announcePortChanges()
{
    for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
        if (unannounced[i].exchange (false))
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}

// The ports are the settings. A host may set them and save before the next run() takes
// them: the block then holds what that run will take, so that a host or a version that
// reads the block alone opens with the host's values too.
juce::MemoryBlock Lv2Instance::stateAsThePortsHaveIt() const
{
    juce::MemoryBlock state;
    torvo->getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
        return state;

    auto tree = juce::ValueTree::fromXml (*xml);
    auto pending = false;
    for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
    {
        const auto port = parameterPorts[i] != nullptr ? *parameterPorts[i] : std::numeric_limits<float>::quiet_NaN();
        auto child = parameterChild (tree, TorvoParameters::allIds[i]);
        if (! portValueIsNew (i, port) || ! child.isValid())
            continue;
        child.setProperty ("value", legalValue (*parameters[i], port), nullptr);
        pending = true;
    }
    if (const auto saved = pending ? tree.createXml() : nullptr)
    {
        state.reset();
        juce::AudioProcessor::copyXmlToBinary (*saved, state);
    }
    return state;
}

LV2_State_Status Lv2Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    const auto state = stateAsThePortsHaveIt();
    const auto text = state.toBase64Encoding();
    const auto stored = store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringType,
                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    if (stored != LV2_STATE_SUCCESS)
        return stored;
    const int32_t yes = 1;
    return store (handle, portsHoldTheSettingsKey, &yes, sizeof (yes), boolType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, stateKey, &size, &type, &flags));
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    juce::MemoryBlock state;
    // A malformed text leaves the settings as they are.
    if (! state.fromBase64Encoding (juce::String::fromUTF8 (data, (int) juce::jmin (size, strnlen (data, size)))))
        return LV2_STATE_SUCCESS;
    torvo->setStateInformation (state.getData(), (int) state.getSize());
    for (auto& flag : unannounced)
        flag = false;

    size_t markSize = 0;
    uint32_t markType = 0;
    const auto* mark = static_cast<const int32_t*> (retrieve (handle, portsHoldTheSettingsKey, &markSize, &markType, &flags));
    if (mark != nullptr && markType == boolType && markSize == sizeof (int32_t) && *mark != 0)
    {
        // Every port is taken now, and again at the next run() if the host writes it after.
        for (auto& value : taken)
            value = std::numeric_limits<float>::quiet_NaN();
        adoptPorts = false;
        takeParameterPorts();
        return LV2_STATE_SUCCESS;
    }

    for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
        portsAtRestore[i] = parameterPorts[i] != nullptr ? *parameterPorts[i] : std::numeric_limits<float>::quiet_NaN();
    adoptPorts = true;
    return LV2_STATE_SUCCESS;
}
