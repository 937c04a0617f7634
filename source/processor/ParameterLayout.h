#pragma once

#include "dsp/GrainEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 25 automatable parameters, created in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The rate-sync choices, index 0 being the free-running rate.
juce::StringArray rateSyncChoices();

// The raw values of a parameter tree that the grain engine reads at each trigger.
GrainParameters grainParametersOf (juce::AudioProcessorValueTreeState& parameters);
