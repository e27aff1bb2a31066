// The VST3's entry point: JUCE's wrapper makes each instance here.
#include "formats/vst3/QuietMessageLoop.h"
#include "processor/TorvoAudioProcessor.h"

namespace
{
// The processor, with JUCE's message loop kept quiet for as long as its component lives.
//
// The loop holds JUCE's message thread, and JUCE deletes its MessageManager when the
// component goes, which a host may release before the controller that keeps this processor
// alive. The loop must let the thread stop with the component, then. JUCE's component
// sets itself as the play head for its whole life and clears it in its destructor, while
// its own hold on the thread and the MessageManager still stands: the loop follows that.
class Vst3Torvo final : public TorvoAudioProcessor
{
public:
    void setPlayHead (juce::AudioPlayHead* component) override
    {
        TorvoAudioProcessor::setPlayHead (component);
        if (component == nullptr)
            messageLoop.reset();
        else if (messageLoop == nullptr)
            messageLoop = QuietMessageLoop::acquire();
    }

private:
    std::shared_ptr<QuietMessageLoop> messageLoop;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vst3Torvo();
}
