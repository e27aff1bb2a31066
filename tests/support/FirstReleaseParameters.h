/*
 * Builds a working parameter tree on a processor that does nothing, so that a state can be loaded
 * and its values read without audio or an editor. The layout is made first, and the tree then
 * attaches its parameters to the processor. IDs, ranges, steps, defaults and the order of choices
 * all decide how a state is read, so none may follow later changes to the plug-in.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter tree of version 1.2.0 as it was declared then, frozen here: the eight
// parameters, by which a state of this version is read as that release reads it.
struct FirstReleaseParameters
{
    // The tree needs an AudioProcessor to own its parameters; these overrides only make the class
    // concrete.
    struct Processor final : juce::AudioProcessor
    {
        const juce::String getName() const override { return "1.2.0"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        // State does not pass through the processor: it has to be loaded into the tree itself.
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        const auto decibels = [] (const char* id, const char* name, float min, float max, float defaultValue)
        {
            // Linear, in steps of 0.1: an input gain of 0 in -12 to 12 is 0.5 normalised, and 6.04
            // snaps to 6.0.
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id }, name,
                                                                juce::NormalisableRange<float> (min, max, 0.1f, 1.0f), defaultValue);
        };
        // The value is the index into the choices, so their order matters: for COMP_RATIO, 2 means
        // Limiter. The default is the first.
        const auto choice = [] (const char* id, const char* name, const juce::StringArray& choices)
        { return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id }, name, choices, 0); };

        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add (decibels ("INPUT_GAIN", "Input Gain", -12.0f, 12.0f, 0.0f),
                        decibels ("LOW_GAIN", "Low Gain", 0.0f, 18.0f, 6.0f),
                        decibels ("LOW_THRESHOLD", "Low Threshold", -48.0f, -12.0f, -24.0f),
                        decibels ("COMP_THRESHOLD", "Comp Threshold", -48.0f, 0.0f, 0.0f),
                        choice ("COMP_RATIO", "Comp Ratio", { "Soft", "Hard", "Limiter" }),
                        choice ("COMP_ATTACK", "Comp Attack", { "Fast", "Slow" }),
                        choice ("COMP_RELEASE", "Comp Release", { "Fast", "Slow" }),
                        decibels ("MAKEUP_GAIN", "Makeup Gain", -12.0f, 12.0f, 0.0f));
        return parameters;
    }

    // Must stay declared before the tree, which holds a reference to it: members are built in this
    // order and destroyed in reverse.
    Processor processor;
    // The null pointer means no undo manager.
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "PARAMS", layout() };
};
