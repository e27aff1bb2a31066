#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// What a host hears of one parameter's changes while it lives: each gesture's ends and,
// between them, the values as the parameter writes them.
struct HostRecord final : juce::AudioProcessorListener
{
    HostRecord (juce::AudioProcessor& p, int parameterIndex) : processor (p), index (parameterIndex)
    {
        processor.addListener (this);
    }
    ~HostRecord() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int changed, float value) override
    {
        if (changed == index)
            events.push_back ("value " + processor.getParameters()[index]->getText (value, 0).toStdString());
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int changed) override
    {
        if (changed == index)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int changed) override
    {
        if (changed == index)
            events.push_back ("end");
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    const int index;
    std::vector<std::string> events;

    JUCE_DECLARE_NON_COPYABLE (HostRecord)
};
