#pragma once

#include "dsp/Engine.h"
#include "product/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 25 automatable parameters of the table, created in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The row of the parameter with this ID, or null.
const ParameterSpec* findParameterSpec (const juce::String& parameterId);

// The unit's symbol as the user reads it ("%", "ms", "Hz", "s", "dB"); empty for none.
juce::String unitSymbol (ParameterUnit unit);

// The engine's values for a block from the raw parameter values in table order: each clamped to
// its range (NaN counts as 0), switches on from 0.5, counts and choices
// rounded to whole steps.
EngineParameters engineParametersFrom (const std::array<float, kParameterCount>& raw) noexcept;
