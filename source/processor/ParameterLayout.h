#pragma once

#include "dsp/GrainEngine.h"
#include "product/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 25 automatable parameters of the table, created in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The row of the parameter with this ID, or null.
const ParameterSpec* findParameterSpec (const juce::String& parameterId);

// The unit's symbol as the user reads it ("%", "ms", "Hz", "s", "dB"); empty for none.
juce::String unitSymbol (ParameterUnit unit);

// The raw values of a parameter tree that the grain engine reads at each trigger.
GrainParameters grainParametersOf (juce::AudioProcessorValueTreeState& parameters);
