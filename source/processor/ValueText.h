#pragma once

#include "product/ParameterTable.h"

#include <juce_core/juce_core.h>
#include <optional>

// The text a parameter's plain value is shown as, in hosts and on the editor's value labels:
// "120 ms", "2.50 Hz", "1.25 kHz", "55%", "-3.0 dB", "4", "On", "1/8".
juce::String formatValueText (const ParameterSpec& spec, float value);

// Reads a value typed for a parameter. Space before the number is skipped and whatever follows it
// ignored, so the shown unit may be typed or not; for the filter frequencies a lowercase "k"
// anywhere means kilohertz. Toggles also read "on" and "off", choices their labels. The value is
// clamped to the parameter's range. Text that does not start with a number reads as nothing.
std::optional<float> readTypedValue (const ParameterSpec& spec, const juce::String& text);
