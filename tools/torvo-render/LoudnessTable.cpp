/*
 * Formats two loudness measurements and their difference as a fixed-width text table. Every figure
 * goes through cell, which handles silence, signs and padding, and row lines the cells up under
 * the header.
 */
#include "LoudnessTable.h"

#include <cmath>

namespace
{
// The width includes the unit: 2.34 as a signed "LU" value of width 14 becomes "+2.3 LU" after
// seven spaces.
juce::String cell (double value, const char* unit, bool signedValue, int width)
{
    // Silence measures -inf; the change between two silences is no number at all.
    const auto number = std::isnan (value) ? juce::String ("n/a")
                      : std::isinf (value) ? juce::String (value > 0.0 ? "+inf" : "-inf")
                      : (signedValue && value > 0.0 ? "+" : "") + juce::String (value, 1);
    return (number + " " + unit).paddedLeft (' ', width);
}

// A difference of two LUFS values is in LU and one of two dBTP values in dB, so `change` switches
// units as well as signs.
juce::String row (const char* name, double integrated, double range, double peak, bool change)
{
    return juce::String (name).paddedRight (' ', 8)
         + cell (integrated, change ? "LU" : "LUFS", change, 14)
         + cell (range, "LU", change, 18)
         + cell (peak, change ? "dB" : "dBTP", change, 14) + "\n";
}
} // namespace

juce::String loudnessTable (const Loudness& in, const Loudness& out)
{
    // These widths must match those in row().
    return juce::String (" ").paddedRight (' ', 8)
         + juce::String ("Integrated").paddedLeft (' ', 14)
         + juce::String ("Loudness range").paddedLeft (' ', 18)
         + juce::String ("True peak").paddedLeft (' ', 14) + "\n"
         + row ("Input", in.integratedLufs, in.rangeLu, in.truePeakDb, false)
         + row ("Output", out.integratedLufs, out.rangeLu, out.truePeakDb, false)
         + row ("Change", out.integratedLufs - in.integratedLufs, out.rangeLu - in.rangeLu,
                out.truePeakDb - in.truePeakDb, true);
}
