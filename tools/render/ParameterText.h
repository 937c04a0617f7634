#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

// Reads a value typed on the command line in the parameter's plain units: a number within the
// range, a choice's label or index, or on/off for a switch. On failure, error says why.
std::optional<float> parsePlainValue (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                      juce::String& error);

// "0 to 100", "off, on" or "Free, 1/4, ..." for a parameter, without the unit.
juce::String describeRange (const juce::RangedAudioParameter& parameter);

// The default plain value, without the unit.
juce::String describeDefault (const juce::RangedAudioParameter& parameter);

// The unit of the parameter's plain value from the parameter table; empty for switches,
// choices and counts.
juce::String unitOf (const juce::RangedAudioParameter& parameter);
