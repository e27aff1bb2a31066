#pragma once

#include "loudness/Loudness.h"

#include <juce_graphics/juce_graphics.h>

// Short-term loudness over time, input and output on one chart, with a grid every
// 6 LU and a legend giving each side's integrated loudness and loudness range.
juce::Image drawLoudnessPlot (const Loudness& input, const Loudness& output, double hopSeconds);
