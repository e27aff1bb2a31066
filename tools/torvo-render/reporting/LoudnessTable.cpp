/*
 * Formats loudness measurements as fixed-width plain text, returned as strings for the caller to
 * print. The single-render and settings tables share one header and one row builder, so their
 * column widths have to agree. The batch table lays out its own narrower columns and takes its
 * outcome text from the delivery note.
 */
#include "reporting/LoudnessTable.h"

#include <cmath>

namespace
{
// NaN is tested first because it needs its own text; infinities then keep their sign. With
// signedValue, 8.34 becomes "+8.3", while zero and negative values get no added plus.
juce::String number (double value, bool signedValue)
{
    // Silence measures -inf; the change between two silences is no number at all.
    return std::isnan (value) ? juce::String ("n/a")
         : std::isinf (value) ? juce::String (value > 0.0 ? "+inf" : "-inf")
         : (signedValue && value > 0.0 ? "+" : "") + juce::String (value, 1);
}

juce::String cell (double value, const char* unit, bool signedValue, int width)
{
    return (number (value, signedValue) + " " + unit).paddedLeft (' ', width);
}

// A change is a difference between two levels, so it is shown with a sign and in relative units
// (LU, dB) instead of LUFS and dBTP. The widths 14, 18 and 14 must match those in header().
juce::String row (const juce::String& name, double integrated, double range, double peak, bool change, int nameWidth = 8)
{
    return name.paddedRight (' ', nameWidth)
         + cell (integrated, change ? "LU" : "LUFS", change, 14)
         + cell (range, "LU", change, 18)
         + cell (peak, change ? "dB" : "dBTP", change, 14) + "\n";
}

juce::String header (int nameWidth)
{
    return juce::String (" ").paddedRight (' ', nameWidth)
         + juce::String ("Integrated").paddedLeft (' ', 14)
         + juce::String ("Loudness range").paddedLeft (' ', 18)
         + juce::String ("True peak").paddedLeft (' ', 14) + "\n";
}
} // namespace

juce::String loudnessTable (const Loudness& in, const Loudness& out)
{
    return header (8)
         + row ("Input", in.integratedLufs, in.rangeLu, in.truePeakDb, false)
         + row ("Output", out.integratedLufs, out.rangeLu, out.truePeakDb, false)
         + row ("Change", out.integratedLufs - in.integratedLufs, out.rangeLu - in.rangeLu,
                out.truePeakDb - in.truePeakDb, true);
}

// Reads result.delivery unchecked, so it must hold a value. Silence is handled first, as no gain
// was applied then.
juce::String deliveryNote (const FileResult& result, const DeliveryTarget& target)
{
    if (result.delivery->silent)
        return "none, target " + number (target.lufs, false) + " LUFS not applied: the output is silent and was left as it is";

    const auto gain = number (result.delivery->gainDb, true) + " dB, target " + number (target.lufs, false) + " LUFS ";
    if (! result.delivery->peakLimited)
        return gain + "reached";
    // With a target of -16.0 and an output of -19.1 LUFS this gives "missed by 3.1 LU".
    return gain + "missed by " + number (target.lufs - result.out.integratedLufs, false) + " LU (true peak held at "
         + number (target.maxTruePeakDb, false) + " dBTP)";
}

juce::String batchTable (const std::vector<FileResult>& results, const std::optional<DeliveryTarget>& target)
{
    // Starts at the length of "File", so the heading fits even when every name is shorter.
    auto nameWidth = 4;
    for (const auto& r : results)
        nameWidth = juce::jmax (nameWidth, r.input.getFileName().length());

    const auto head = [] (const char* text) { return juce::String (text).paddedLeft (' ', 11); };
    auto table = juce::String ("File").paddedRight (' ', nameWidth) + head ("In LUFS") + head ("Out LUFS")
               + head ("Out LRA") + head ("Out dBTP") + head ("Gain dB") + "  Result\n";

    for (const auto& r : results)
    {
        table << r.input.getFileName().paddedRight (' ', nameWidth);
        if (r.exitCode != 0)
        {
            // 55 is the five number columns of 11 each, which puts the failure text under
            // "Result".
            table << juce::String().paddedRight (' ', 55) << "  failed: " << r.error << "\n";
            continue;
        }
        const auto gain = r.delivery ? r.delivery->gainDb : 0.0;
        for (const auto value : { r.in.integratedLufs, r.out.integratedLufs, r.out.rangeLu, r.out.truePeakDb })
            table << (r.measured ? number (value, false) : juce::String ("n/a")).paddedLeft (' ', 11);
        // The gain already has its own column, so the note is cut to start at "target ". That word
        // must stay in every text deliveryNote() returns, or the result would come out empty.
        table << number (gain, true).paddedLeft (' ', 11) << "  "
              << (target ? deliveryNote (r, *target).fromFirstOccurrenceOf ("target ", true, false) : juce::String ("done"))
              << (r.measured ? juce::String() : juce::String ("; loudness not measured at this rate"))
              << (r.nonFiniteInputSamples > 0 ? "; " + juce::String (r.nonFiniteInputSamples) + " input samples not numbers, read as 0"
                                              : juce::String())
              << "\n";
    }
    return table;
}

juce::String settingsTable (const Loudness& in, const std::vector<std::pair<juce::String, Loudness>>& outputs)
{
    // Passed to the header and to each row alike; padding doesn't shorten a longer name, which
    // would push its numbers right.
    constexpr int nameWidth = 12;
    auto table = header (nameWidth) + row ("Input", in.integratedLufs, in.rangeLu, in.truePeakDb, false, nameWidth);
    for (const auto& [name, out] : outputs)
        table += row (name, out.integratedLufs, out.rangeLu, out.truePeakDb, false, nameWidth);
    return table;
}
