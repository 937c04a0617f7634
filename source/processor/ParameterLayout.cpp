#include "processor/ParameterLayout.h"

namespace
{
constexpr int kParameterVersion = 1;

juce::NormalisableRange<float> rangeOf (const ParameterSpec& spec)
{
    juce::NormalisableRange<float> range (spec.start, spec.end, spec.interval, spec.skew);
    // Computed here, in single precision, like every build of the layout before it.
    if (spec.centre > 0.0f)
        range.setSkewForCentre (spec.centre);
    return range;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, kParameterVersion };
    switch (spec.kind)
    {
        case ParameterKind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f);
        case ParameterKind::integer:
            return std::make_unique<juce::AudioParameterInt> (id, spec.name, static_cast<int> (spec.start),
                                                              static_cast<int> (spec.end),
                                                              static_cast<int> (spec.defaultValue));
        case ParameterKind::choice:
        {
            juce::StringArray choices;
            for (const auto* choice : kRateSyncChoices)
                choices.add (choice);
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, choices,
                                                                 static_cast<int> (spec.defaultValue));
        }
        case ParameterKind::continuous:
            break;
    }
    return std::make_unique<juce::AudioParameterFloat> (id, spec.name, rangeOf (spec), spec.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : kParameterTable)
        layout.add (createParameter (spec));
    return layout;
}

const ParameterSpec* findParameterSpec (const juce::String& parameterId)
{
    for (const auto& spec : kParameterTable)
        if (parameterId == spec.id)
            return &spec;
    return nullptr;
}

juce::String unitSymbol (ParameterUnit unit)
{
    switch (unit)
    {
        case ParameterUnit::percent:
            return "%";
        case ParameterUnit::milliseconds:
            return "ms";
        case ParameterUnit::hertz:
            return "Hz";
        case ParameterUnit::seconds:
            return "s";
        case ParameterUnit::decibels:
            return "dB";
        case ParameterUnit::none:
            break;
    }
    return {};
}

GrainParameters grainParametersOf (juce::AudioProcessorValueTreeState& parameters)
{
    const auto raw = [&parameters] (Param param) { return parameters.getRawParameterValue (idOf (param)); };
    GrainParameters grain;
    grain.grainSize = raw (Param::grainSize);
    grain.grainRate = raw (Param::grainRate);
    grain.rateSync = raw (Param::rateSync);
    grain.density = raw (Param::density);
    grain.captureLength = raw (Param::captureLength);
    grain.position = raw (Param::position);
    grain.jitter = raw (Param::jitter);
    grain.drift = raw (Param::drift);
    grain.reverse = raw (Param::reverse);
    grain.spread = raw (Param::spread);
    grain.smooth = raw (Param::smooth);
    return grain;
}
