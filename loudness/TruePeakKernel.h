#pragma once

// The longest interpolating filter, in input samples.
constexpr int truePeakMaxTaps = 48;

// The largest magnitude at `positions` consecutive positions of `samples`, each position i
// standing for the sample samples[i + taps / 2 - 1] and, for each of `phases` phases, one
// value between it and the next sample, interpolated from samples[i] .. samples[i + taps - 1]
// with that phase's `taps` coefficients (coefficients[phase * taps + k] weighs
// samples[i + k]). Each position gets the same arithmetic wherever it stands in the run.
float largestInterpolatedMagnitude (const float* samples, int positions,
                                    const float* coefficients, int taps, int phases) noexcept;
