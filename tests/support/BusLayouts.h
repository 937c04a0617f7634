#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A layout with one main input bus and one main output bus.
inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input,
                                                   const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
