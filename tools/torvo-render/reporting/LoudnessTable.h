#pragma once

#include "rendering/FileRender.h"

#include <juce_core/juce_core.h>

#include <vector>

// The before-and-after table printed at the end of a render, one row per line.
juce::String loudnessTable (const Loudness& input, const Loudness& output);

// The input and one row for each setting's output, by the setting's name.
juce::String settingsTable (const Loudness& input, const std::vector<std::pair<juce::String, Loudness>>& outputs);

// The delivery gain of a render and whether it reached the target, e.g.
// "+8.3 dB, target -16.0 LUFS reached" or "+2.0 dB, target -16.0 LUFS missed by 3.1 LU".
juce::String deliveryNote (const FileResult&, const DeliveryTarget&);

// One row per file of a batch: loudness in and out, true peak, gain and the outcome.
juce::String batchTable (const std::vector<FileResult>&, const std::optional<DeliveryTarget>&);
