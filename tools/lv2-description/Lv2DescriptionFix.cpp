// Rewrites the scale points of Orvane's stepped parameters in the LV2 description that JUCE's
// manifest helper generated. JUCE 7.0.5 writes them as normalised values while the parameter's
// minimum and maximum are plain values, and writes none at all for integer parameters, so hosts
// would list the wrong choices. The values and labels come from the processor's own parameters.

#include "processor/OrvaneAudioProcessor.h"

#include <iostream>

namespace
{
bool isStepped (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return juce::approximatelyEqual (range.interval, 1.0f) && range.end - range.start <= 64.0f;
}

juce::String scalePointsFor (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto toggled = dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;

    juce::String text;
    text << " ;\n\tlv2:portProperty lv2:integer , lv2:enumeration" << (toggled ? " , lv2:toggled" : "")
         << " ;\n\tlv2:scalePoint ";

    for (auto value = range.start; value <= range.end; value += 1.0f)
    {
        text << (value > range.start ? ", " : "") << "[\n\t\trdfs:label \""
             << parameter.getText (parameter.convertTo0to1 (value), 1024) << "\" ;\n\t\trdf:value "
             << juce::String (juce::roundToInt (value)) << " ;\n\t]";
    }
    return text + " .\n";
}

// Replaces everything after the "lv2:maximum" value of the parameter's block.
bool rewriteBlock (juce::String& description, const juce::RangedAudioParameter& parameter)
{
    const auto header = "plug:" + parameter.getParameterID() + "\n";
    const auto start = description.indexOf (header);
    if (start < 0)
        return false;

    const auto maximum = description.indexOf (start, "lv2:maximum ");
    const auto end = description.indexOf (start, " .\n");
    if (maximum < 0 || end < 0 || maximum > end)
        return false;

    auto valueEnd = maximum + juce::String ("lv2:maximum ").length();
    while (valueEnd < end && ! juce::CharacterFunctions::isWhitespace (description[valueEnd]) &&
           description[valueEnd] != ';')
        ++valueEnd;

    description =
        description.substring (0, valueEnd) + scalePointsFor (parameter) + description.substring (end + 3);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-lv2-description-fix DSP_TTL\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    auto description = file.loadFileAsString();

    OrvaneAudioProcessor processor;
    for (auto* hostParameter : processor.getParameters())
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameter);
        if (parameter == nullptr || ! isStepped (*parameter))
            continue;

        if (! rewriteBlock (description, *parameter))
        {
            std::cerr << file.getFullPathName() << ": no description block for "
                      << parameter->getParameterID() << "\n";
            return 1;
        }
    }

    if (! file.replaceWithText (description, false, false, "\n"))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
