// The VST3's entry point: JUCE's wrapper makes each instance here.
#include "formats/vst3/QuietMessageLoop.h"
#include "processor/TorvoAudioProcessor.h"

namespace
{
// The processor, with JUCE's message loop kept quiet for as long as an instance lives.
class Vst3Torvo final : public TorvoAudioProcessor
{
    const std::shared_ptr<QuietMessageLoop> messageLoop = QuietMessageLoop::acquire();
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vst3Torvo();
}
