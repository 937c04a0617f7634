#pragma once

#include "product/ParameterTable.h"

#include <juce_core/juce_core.h>

// The parameters a factory preset sets, in the order it sets them. Power and output stay as the
// user has them, and every factory preset switches freeze off before the rest.
inline constexpr std::array<Param, 22> kFactoryPresetParameters {
    Param::transform, Param::grainSize,     Param::grainRate, Param::density, Param::position,
    Param::jitter,    Param::drift,         Param::reverse,   Param::spread,  Param::feedback,
    Param::smooth,    Param::captureLength, Param::rateSync,  Param::width,   Param::hpf,
    Param::lpf,       Param::motion,        Param::diffuse,   Param::space,   Param::spaceSize,
    Param::color,     Param::mix,
};

// Plain values in the order of kFactoryPresetParameters.
using FactoryPresetValues = std::array<float, kFactoryPresetParameters.size()>;

// The factory preset names in menu order.
juce::StringArray factoryPresetNames();

// The preset of exactly this name, letter case included; nothing for any other name.
const FactoryPresetValues* findFactoryPreset (const juce::String& name);
