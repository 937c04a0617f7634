#pragma once

#include "product/ParameterTable.h"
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
    { idOf (Param::power), 0.0f },          { idOf (Param::transform), 71.23f },
    { idOf (Param::grainSize), 333.33f },   { idOf (Param::grainRate), 7.77f },
    { idOf (Param::density), 5.0f },        { idOf (Param::position), 41.5f },
    { idOf (Param::jitter), 66.01f },       { idOf (Param::drift), 3.3f },
    { idOf (Param::reverse), 12.5f },       { idOf (Param::spread), 99.99f },
    { idOf (Param::feedback), 84.99f },     { idOf (Param::smooth), 1.01f },
    { idOf (Param::captureLength), 7.25f }, { idOf (Param::rateSync), 4.0f },
    { idOf (Param::freeze), 1.0f },         { idOf (Param::hpf), 1234.56f },
    { idOf (Param::lpf), 777.77f },         { idOf (Param::motion), 50.5f },
    { idOf (Param::diffuse), 25.25f },      { idOf (Param::space), 75.75f },
    { idOf (Param::spaceSize), 10.1f },     { idOf (Param::color), 90.9f },
    { idOf (Param::width), 199.99f },       { idOf (Param::mix), 0.01f },
    { idOf (Param::output), -17.5f },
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
        values[i] = harness.get (kParameterTable[i].id);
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
