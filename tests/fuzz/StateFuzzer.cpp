// libFuzzer target: arbitrary bytes as a saved state. A block that the restore rejects
// leaves every parameter and the saved state exactly as they were; whatever is accepted
// saves to a block that restores to the same values and saves again to the same bytes;
// and the processor goes on processing finite audio.
#include "processor/StateBlock.h"
#include "processor/TorvoAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
std::vector<float> plainValues (TorvoAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (static_cast<juce::RangedAudioParameter*> (param)->convertFrom0to1 (param->getValue()));
    for (auto* param : p.getParameters())
        values.push_back (p.parameters.getRawParameterValue (static_cast<juce::RangedAudioParameter*> (param)->paramID)->load());
    return values;
}

// Bitwise: "exactly as it was" for every float, a NaN included.
bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

juce::MemoryBlock save (TorvoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (TorvoAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// What the restore accepts: a block that the plug-in's own reading yields an element for
// (the unit tests pin down what it refuses beyond getXmlFromBinary, on which JUCE's
// parser would fail), whose root is the parameter tree's type in any case.
bool isAccepted (const void* data, int size)
{
    const auto xml = parseStateBlock (data, size);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("PARAMS");
}

void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::abort();
}

struct Fixture
{
    Fixture()
    {
        for (auto* p : { &subject, &mirror })
            p->prepareToPlay (48000.0, blockSize);

        // Every input starts from the same state, so that a finding replays from its bytes
        // alone. The mirror starts elsewhere, so that a restore that moves nothing shows.
        baseline = baselineAt (subject, 0.2f);
        mirrorBaseline = baselineAt (mirror, 0.9f);
    }

    static juce::MemoryBlock baselineAt (TorvoAudioProcessor& p, float normalised)
    {
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (normalised);
        return save (p);
    }

    void processBlock (TorvoAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) (i + c)));

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    fail ("a restored state made the output non-finite");
    }

    static constexpr int blockSize = 64;
    juce::ScopedJuceInitialiser_GUI juce;
    TorvoAudioProcessor subject, mirror;
    juce::MemoryBlock baseline, mirrorBaseline;
};
}

// The entry point that libFuzzer calls with each input.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& subject = fixture.subject;

    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    restore (subject, fixture.baseline);
    const auto valuesBefore = plainValues (subject);
    const auto stateBefore = save (subject);

    subject.setStateInformation (data, (int) size);

    if (! isAccepted (data, (int) size))
    {
        if (! sameValues (plainValues (subject), valuesBefore))
            fail ("a rejected block changed a parameter");
        if (save (subject) != stateBefore)
            fail ("a rejected block changed the saved state");
    }

    const auto saved = save (subject);
    if (! isAccepted (saved.getData(), (int) saved.getSize()))
        fail ("the saved state is not accepted by the restore");

    auto& mirror = fixture.mirror;
    restore (mirror, fixture.mirrorBaseline);
    restore (mirror, saved);
    if (! sameValues (plainValues (mirror), plainValues (subject)))
        fail ("the saved state restored to other values");
    if (save (mirror) != saved)
        fail ("saving the restored state gave other bytes");

    fixture.processBlock (subject);
    return 0;
}
