/*
 * Turns render results into a JSON document and writes it to a file. Each result becomes one
 * object, in the order given, with nested objects for loudness, delivery and settings. Values that
 * don't apply or can't be expressed become null, and a failed render gets a shorter entry.
 */
#include "reporting/Report.h"

#include "files/OutputFiles.h"

#include <cmath>

namespace
{
// JSON has no infinity: the loudness of silence is written as null.
juce::var finite (double value)
{
    // An empty var is written as null, which also covers NaN.
    return std::isfinite (value) ? juce::var (value) : juce::var();
}

juce::var loudnessObject (const Loudness& loudness)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("integrated_lufs", finite (loudness.integratedLufs));
    object->setProperty ("loudness_range_lu", finite (loudness.rangeLu));
    object->setProperty ("true_peak_dbtp", finite (loudness.truePeakDb));
    // The returned var takes over the reference-counted object, so the unique_ptr has to let go of
    // it here.
    return object.release();
}

// Needs result.delivery to hold a value, since it is read unchecked.
juce::var deliveryObject (const FileResult& result, const DeliveryTarget& target)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("target_lufs", target.lufs);
    object->setProperty ("max_true_peak_dbtp", target.maxTruePeakDb);
    object->setProperty ("gain_db", result.delivery->gainDb);
    object->setProperty ("reached", ! result.delivery->peakLimited && ! result.delivery->silent);
    object->setProperty ("silent", result.delivery->silent);
    // Only a peak-limited result has a shortfall: target -16.0 and output -19.1 give 3.1. A silent
    // one reports 0 here although "reached" is false, so readers need "silent" to tell the cases
    // apart.
    object->setProperty ("missed_by_lu", result.delivery->peakLimited ? finite (target.lufs - result.out.integratedLufs) : juce::var (0.0));
    return object.release();
}

juce::var fileObject (const FileResult& result, const Options& options)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("input", result.input.getFullPathName());
    object->setProperty ("output", result.exitCode == 0 ? juce::var (result.output.getFullPathName()) : juce::var());
    object->setProperty ("exit_code", result.exitCode);
    object->setProperty ("error", result.exitCode != 0 ? juce::var (result.error) : juce::var());
    // A failed file stops at the four properties above; its loudness, settings and timing keys are
    // absent, not null.
    if (result.exitCode == 0)
    {
        object->setProperty ("input_loudness", result.measured ? loudnessObject (result.in) : juce::var());
        object->setProperty ("output_loudness", result.measured ? loudnessObject (result.out) : juce::var());
        object->setProperty ("delivery", options.delivery ? deliveryObject (result, *options.delivery) : juce::var());
        object->setProperty ("dithered", result.dithered);
        object->setProperty ("clipped_samples", result.clippedSamples);
        object->setProperty ("non_finite_samples", result.nonFiniteSamples);
        object->setProperty ("non_finite_input_samples", result.nonFiniteInputSamples);

        auto settings = std::make_unique<juce::DynamicObject>();
        settings->setProperty ("preset", options.preset.isNotEmpty() ? juce::var (options.preset) : juce::var());
        // Setting a property again replaces its value, so a key called "preset" would override the
        // one above, while "block_size" is set last and wins over a key of that name.
        for (const auto& key : result.settings.getAllKeys())
            settings->setProperty (key, result.settings[key]);
        settings->setProperty ("block_size", options.blockSize);
        object->setProperty ("settings", settings.release());

        object->setProperty ("duration_seconds", result.durationSeconds);
        object->setProperty ("render_seconds", result.renderSeconds);
        // 60 seconds of audio rendered in 1.5 gives 40. The lower bound keeps a render time of
        // zero from dividing by zero.
        object->setProperty ("speed_x_real_time", result.durationSeconds / juce::jmax (1.0e-6, result.renderSeconds));
    }
    return object.release();
}
} // namespace

void writeReportJson (const juce::File& target, const std::vector<FileResult>& results, const Options& options)
{
    juce::Array<juce::var> files;
    for (const auto& result : results)
        files.add (fileObject (result, options));

    auto report = std::make_unique<juce::DynamicObject>();
    report->setProperty ("mono_loudness", options.dualMono ? "dual mono" : "ITU-R BS.1770");
    report->setProperty ("files", files);
    const auto text = juce::JSON::toString (juce::var (report.release())) + "\n";
    // The text is complete before the file is touched. The byte count leaves out the terminating
    // zero, so the file ends with the newline.
    writeWhole (target, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
