#pragma once

#include "processor/ParameterIds.h"
#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>
#include <utility>

// Checked-in files written by an earlier build; today's code must keep reading them.
inline juce::File fixtureFile (const char* name)
{
    return juce::File (ORVANE_TEST_FIXTURES).getChildFile (name);
}

// A non-default plain value for every parameter, in host order; the stored fixtures hold these.
inline constexpr std::array<std::pair<const char*, float>, 25> kEditedValues { {
    { ParameterIds::power, 0.0f },          { ParameterIds::transform, 71.23f },
    { ParameterIds::grainSize, 333.33f },   { ParameterIds::grainRate, 7.77f },
    { ParameterIds::density, 5.0f },        { ParameterIds::position, 41.5f },
    { ParameterIds::jitter, 66.01f },       { ParameterIds::drift, 3.3f },
    { ParameterIds::reverse, 12.5f },       { ParameterIds::spread, 99.99f },
    { ParameterIds::feedback, 84.99f },     { ParameterIds::smooth, 1.01f },
    { ParameterIds::captureLength, 7.25f }, { ParameterIds::rateSync, 4.0f },
    { ParameterIds::freeze, 1.0f },         { ParameterIds::hpf, 1234.56f },
    { ParameterIds::lpf, 777.77f },         { ParameterIds::motion, 50.5f },
    { ParameterIds::diffuse, 25.25f },      { ParameterIds::space, 75.75f },
    { ParameterIds::spaceSize, 10.1f },     { ParameterIds::color, 90.9f },
    { ParameterIds::width, 199.99f },       { ParameterIds::mix, 0.01f },
    { ParameterIds::output, -17.5f },
} };

inline void setEditedValues (ProcessorHarness& harness)
{
    for (const auto& [id, value] : kEditedValues)
        harness.set (id, value);
}

// Every parameter's plain value, in host order.
inline std::array<float, 25> allPlainValues (ProcessorHarness& harness)
{
    std::array<float, 25> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = harness.get (ParameterIds::all[i]);
    return values;
}

// The host's state bytes for a state tree.
inline juce::MemoryBlock hostBytes (const juce::ValueTree& state)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), bytes);
    return bytes;
}

inline void restoreHostBytes (OrvaneAudioProcessor& processor, const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
}
