#include "processor/ParameterLayout.h"

#include "processor/ParameterIds.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

constexpr int kParameterVersion = 1;

juce::ParameterID idFor (const char* id)
{
    return juce::ParameterID { id, kParameterVersion };
}

void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float skew,
               float defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idFor (id), name, juce::NormalisableRange<float> (start, end, 0.01f, skew), defaultValue));
}

// A range whose mid travel lands on `centre`, with the skew computed in single precision.
void addFloatCentred (Layout& layout, const char* id, const char* name, float start, float end, float centre,
                      float defaultValue)
{
    juce::NormalisableRange<float> range (start, end, 0.01f);
    range.setSkewForCentre (centre);
    layout.add (std::make_unique<juce::AudioParameterFloat> (idFor (id), name, range, defaultValue));
}

void addPercent (Layout& layout, const char* id, const char* name, float defaultValue)
{
    addFloat (layout, id, name, 0.0f, 100.0f, 1.0f, defaultValue);
}
} // namespace

juce::StringArray rateSyncChoices()
{
    return { "Free", "1/4", "1/8", "1/16", "1/32" };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIds;
    Layout layout;

    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (id::power), "Power", true));
    addPercent (layout, id::transform, "Transform", 55.0f);
    addFloat (layout, id::grainSize, "Grain Size", 8.0f, 800.0f, 0.45f, 120.0f);
    addFloat (layout, id::grainRate, "Grain Rate", 0.5f, 60.0f, 0.45f, 14.0f);
    layout.add (std::make_unique<juce::AudioParameterInt> (idFor (id::density), "Density", 1, 6, 2));
    addPercent (layout, id::position, "Position", 12.0f);
    addPercent (layout, id::jitter, "Jitter", 8.0f);
    addPercent (layout, id::drift, "Drift", 20.0f);
    addPercent (layout, id::reverse, "Reverse", 0.0f);
    addPercent (layout, id::spread, "Spread", 35.0f);
    addFloat (layout, id::feedback, "Grain Feedback", 0.0f, 85.0f, 1.0f, 0.0f);
    addPercent (layout, id::smooth, "Smooth", 62.0f);
    addFloat (layout, id::captureLength, "Capture Length", 1.0f, 8.0f, 0.65f, 4.0f);
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (id::rateSync), "Rate Sync",
                                                              rateSyncChoices(), 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (id::freeze), "Freeze", false));
    addFloatCentred (layout, id::hpf, "HPF", 20.0f, 5000.0f, 180.0f, 20.0f);
    addFloatCentred (layout, id::lpf, "LPF", 400.0f, 20000.0f, 5000.0f, 20000.0f);
    addPercent (layout, id::motion, "Motion", 0.0f);
    addPercent (layout, id::diffuse, "Diffuse", 0.0f);
    addPercent (layout, id::space, "Space", 8.0f);
    addPercent (layout, id::spaceSize, "Space Size", 58.0f);
    addPercent (layout, id::color, "Color", 0.0f);
    addFloat (layout, id::width, "Width", 0.0f, 200.0f, 1.0f, 100.0f);
    addPercent (layout, id::mix, "Mix", 100.0f);
    addFloat (layout, id::output, "Output", -18.0f, 12.0f, 1.0f, 0.0f);

    return layout;
}

GrainParameters grainParametersOf (juce::AudioProcessorValueTreeState& parameters)
{
    namespace id = ParameterIds;
    GrainParameters grain;
    grain.grainSize = parameters.getRawParameterValue (id::grainSize);
    grain.grainRate = parameters.getRawParameterValue (id::grainRate);
    grain.rateSync = parameters.getRawParameterValue (id::rateSync);
    grain.density = parameters.getRawParameterValue (id::density);
    grain.captureLength = parameters.getRawParameterValue (id::captureLength);
    grain.position = parameters.getRawParameterValue (id::position);
    grain.jitter = parameters.getRawParameterValue (id::jitter);
    grain.drift = parameters.getRawParameterValue (id::drift);
    grain.reverse = parameters.getRawParameterValue (id::reverse);
    grain.spread = parameters.getRawParameterValue (id::spread);
    grain.smooth = parameters.getRawParameterValue (id::smooth);
    return grain;
}
