#pragma once

#include <juce_core/juce_core.h>

// The plain values a factory preset sets. Power and output stay as the user has them, and every
// factory preset switches freeze off, so neither has a field.
struct FactoryPresetValues
{
    float transform, grainSize, grainRate;
    int density;
    float position, jitter, drift, reverse, spread, feedback, smooth, captureLength;
    int rateSync;
    float width, hpf, lpf, motion, diffuse, space, spaceSize, color, mix;
};

// The factory preset names in menu order.
juce::StringArray factoryPresetNames();

// The preset of exactly this name, letter case included; any other name gives "Event Horizon".
const FactoryPresetValues& findFactoryPreset (const juce::String& name);
