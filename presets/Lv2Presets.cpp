/*
 * Writes the factory presets into an LV2 bundle as Turtle. One pass over the table extends the
 * manifest, which points hosts to presets.ttl, and builds presets.ttl itself with the port values.
 * A processor is created only for its parameters, which turn the table's texts into numbers.
 * Failures are thrown as std::runtime_error.
 */
#include "presets/Lv2Presets.h"

#include "presets/FactoryPresets.h"
#include "processor/TorvoAudioProcessor.h"
#include "processor/TorvoParameters.h"

#include <stdexcept>

namespace
{
void write (const juce::File& file, const juce::String& text)
{
    // UTF-8 without a byte order mark, and the same line ends on every platform.
    if (! file.replaceWithText (text, false, false, "\n"))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

// The names and purposes are the table's own, plain text with no quotes to escape.
juce::String description (const juce::String& pluginUri, const FactoryPreset& preset)
{
    // Ends on a semicolon, leaving the statement open: the caller must add the last property and
    // the full stop.
    return "\n<" + pluginUri + "#preset-" + presetSlug (preset) + ">\n\ta pset:Preset ;\n"
           + "\tlv2:appliesTo <" + pluginUri + "> , <" + pluginUri + "#mono> ;\n"
           + "\trdfs:label \"" + preset.name + "\" ;\n";
}
} // namespace

void writeLv2Presets (const juce::String& pluginUri, const juce::File& manifestTemplate, const juce::File& bundle)
{
    // The template has to declare the lv2, pset and rdfs prefixes, as the text appended below uses
    // them and adds none.
    auto manifest = manifestTemplate.loadFileAsString();
    if (manifest.isEmpty())
        throw std::runtime_error ("cannot read " + manifestTemplate.getFullPathName().toStdString());

    const TorvoAudioProcessor processor;
    juce::String presets = "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (const auto& preset : factoryPresets)
    {
        manifest << description (pluginUri, preset) << "\trdfs:seeAlso <presets.ttl> .\n";
        presets << description (pluginUri, preset) << "\trdfs:comment \"" << preset.purpose << "\" ;\n\tlv2:port ";
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            // Texts and ids are paired by index alone, so both tables must keep the same order.
            const auto* id = TorvoParameters::allIds[i];
            // A choice such as "Hard" becomes its index, a number such as "-25.5" stays itself.
            const auto value = plainValueForText (*processor.parameters.getParameter (id), preset.values[i]);
            if (! value)
                throw std::runtime_error (std::string (preset.name) + ": " + id + " cannot be '" + preset.values[i] + "'");
            // Every value with a decimal point: lilv hands an integer to hosts as an integer
            // atom, which some hosts refuse for a control port.
            presets << (i == 0 ? "[\n" : " , [\n") << "\t\tlv2:symbol \"" << juce::String (id).toLowerCase() << "\" ;\n"
                    << "\t\tpset:value " << juce::String (*value, 1) << "\n\t]";
        }
        presets << " .\n";
    }
    // Written only once all presets have converted, so a bad value throws before either file is
    // touched.
    write (bundle.getChildFile ("manifest.ttl"), manifest);
    write (bundle.getChildFile ("presets.ttl"), presets);
}
