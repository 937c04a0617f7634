// Completes the LV2 bundle's description once JUCE's manifest helper has written it, from the
// parameter table, the processor's parameters, the product info and the factory presets.
//
// JUCE 7.0.5 describes every parameter as a float without a unit, writes the scale points of stepped
// parameters as normalised values while their minimum and maximum are plain, and marks toggles and
// steps with port properties, which only ports may carry. Hosts read a patch parameter's kind from
// its value type: atom:Bool shows a switch, atom:Int whole steps. JUCE also names the plug-in's
// maintainer without a homepage or email, in a description that does not say the plug-in is a
// project, swaps a feature and an extension in the editor's description, and lists one program
// where the factory presets belong.

#include "processor/OrvaneAudioProcessor.h"
#include "product/ParameterTable.h"

#include <iostream>

namespace
{
const juce::String kPluginUri = JucePlugin_LV2URI;
// The property JUCE's LV2 wrapper reads a program index from when a preset is restored.
const juce::String kProgramUri = kPluginUri + ":Program";
const juce::String kLicenceUri = "https://spdx.org/licenses/GPL-3.0-only";

const char* lv2ValueType (ParameterKind kind)
{
    switch (kind)
    {
        case ParameterKind::toggle:
            return "atom:Bool";
        case ParameterKind::integer:
        case ParameterKind::choice:
            return "atom:Int";
        case ParameterKind::continuous:
            break;
    }
    return "atom:Float";
}

const char* lv2Unit (ParameterUnit unit)
{
    switch (unit)
    {
        case ParameterUnit::percent:
            return "units:pc";
        case ParameterUnit::milliseconds:
            return "units:ms";
        case ParameterUnit::hertz:
            return "units:hz";
        case ParameterUnit::seconds:
            return "units:s";
        case ParameterUnit::decibels:
            return "units:db";
        case ParameterUnit::none:
            break;
    }
    return nullptr;
}

juce::String number (const ParameterSpec& spec, float value)
{
    return spec.kind == ParameterKind::continuous ? juce::String (value)
                                                  : juce::String (juce::roundToInt (value));
}

juce::String parameterDescription (const ParameterSpec& spec, const juce::RangedAudioParameter& parameter)
{
    juce::String text;
    text << "plug:" << spec.id << "\n\ta lv2:Parameter ;\n\trdfs:label \"" << spec.name
         << "\" ;\n\trdfs:range " << lv2ValueType (spec.kind) << " ;\n\tlv2:default "
         << number (spec, spec.defaultValue) << " ;\n\tlv2:minimum " << number (spec, spec.start)
         << " ;\n\tlv2:maximum " << number (spec, spec.end);

    if (const auto* unit = lv2Unit (spec.unit))
        text << " ;\n\tunits:unit " << unit;

    if (spec.kind != ParameterKind::continuous)
    {
        text << " ;\n\tlv2:scalePoint ";
        for (auto value = spec.start; value <= spec.end; value += 1.0f)
            text << (value > spec.start ? " , " : "") << "[\n\t\trdfs:label \""
                 << parameter.getText (parameter.convertTo0to1 (value), 1024) << "\" ;\n\t\trdf:value "
                 << number (spec, value) << "\n\t]";
    }
    return text + " .\n";
}

// Replaces the text from `start` up to and including `endMarker`; false when either is missing.
bool replaceSection (juce::String& text, const juce::String& start, const juce::String& endMarker,
                     const juce::String& replacement)
{
    const auto from = text.indexOf (start);
    const auto to = from < 0 ? -1 : text.indexOf (from, endMarker);
    if (to < 0)
        return false;
    text = text.substring (0, from) + replacement + text.substring (to + endMarker.length());
    return true;
}

bool completeDsp (juce::String& dsp, OrvaneAudioProcessor& processor)
{
    for (const auto& spec : kParameterTable)
    {
        const auto* parameter = processor.getParameterTree().getParameter (spec.id);
        if (parameter == nullptr || ! replaceSection (dsp, juce::String ("plug:") + spec.id + "\n", " .\n",
                                                      parameterDescription (spec, *parameter)))
        {
            std::cerr << "no description of the parameter " << spec.id << "\n";
            return false;
        }
    }

    const auto product = orvaneProductInfo();
    juce::String maintainer;
    maintainer << "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name \"" << product.maintainerName
               << "\" ;\n\t\tfoaf:homepage <" << product.homepage
               << "> ;\n\t\tfoaf:mbox <mailto:" << product.email << "> ;\n\t] ;\n\tdoap:license <"
               << kLicenceUri << "> ;\n";

    return replaceSection (dsp, "\ta lv2:Plugin ;\n", "\n", "\ta lv2:Plugin , doap:Project ;\n") &&
           replaceSection (dsp, "\tdoap:maintainer [\n", "\t] ;\n", maintainer);
}

// Editors declare ui:noUserResize as a feature, and opts:interface is extension data.
void correctUi (juce::String& ui)
{
    ui = ui.replace ("\t\topts:interface ,\n\t\tui:noUserResize ,\n", "\t\topts:interface ,\n")
             .replace ("\t\topts:interface ,\n\t\topts:options ;", "\t\topts:options ;");
}

// The factory presets, in menu order, each selecting the program the processor loads it from.
bool replacePresets (juce::String& manifest, const juce::StringArray& presetNames)
{
    const auto firstProgram = manifest.indexOf ("<" + kPluginUri + ":preset");
    if (firstProgram < 0)
        return false;

    juce::String presets;
    presets
        << "@prefix owl:   <http://www.w3.org/2002/07/owl#> .\n"
           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n<"
        << kProgramUri
        << ">\n\ta rdf:Property , owl:DatatypeProperty ;\n\trdfs:label \"program\" ;\n"
           "\trdfs:comment \"The program a preset selects: 1 and up are the factory presets in menu order.\" ;\n"
           "\trdfs:range xsd:int .\n";

    for (int index = 0; index < presetNames.size(); ++index)
    {
        const auto& name = presetNames[index];
        presets << "\n<" << kPluginUri << ":factory-" << name.toLowerCase().replaceCharacter (' ', '-')
                << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri << "> ;\n\trdfs:label \"" << name
                << "\" ;\n\tstate:state [\n\t\t<" << kProgramUri << "> \"" << index + 1
                << "\"^^xsd:int\n\t] .\n";
    }

    manifest = manifest.substring (0, firstProgram) + presets;
    return true;
}

struct DescriptionFile
{
    juce::File file;
    juce::String text;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-lv2-description-fix LV2_BUNDLE_FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    DescriptionFile dsp { bundle.getChildFile ("dsp.ttl"), {} };
    DescriptionFile ui { bundle.getChildFile ("ui.ttl"), {} };
    DescriptionFile manifest { bundle.getChildFile ("manifest.ttl"), {} };
    for (auto* description : { &dsp, &ui, &manifest })
        description->text = description->file.loadFileAsString();

    OrvaneAudioProcessor processor;
    correctUi (ui.text);
    if (! completeDsp (dsp.text, processor))
    {
        std::cerr << dsp.file.getFullPathName() << ": not as JUCE writes it\n";
        return 1;
    }
    if (! replacePresets (manifest.text, processor.getFactoryPresetNames()))
    {
        std::cerr << manifest.file.getFullPathName() << ": no program to replace\n";
        return 1;
    }

    for (const auto* description : { &dsp, &ui, &manifest })
    {
        if (! description->file.replaceWithText (description->text, false, false, "\n"))
        {
            std::cerr << "cannot write " << description->file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
