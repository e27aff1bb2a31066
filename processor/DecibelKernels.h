#pragma once

// Level conversions over a run of values, as juce::Decibels does them with -60 dB as minus
// infinity: in the scalar form exactly, in the vector forms within two units in the last
// place (the logarithm and the power are taken in double precision and rounded once).
void gainsToDecibels (const float* gains, float* decibels, int count) noexcept;
void decibelsToGains (const float* decibels, float* gains, int count) noexcept;
