#pragma once

#include "processor/ParameterLayout.h"

#include <utility>
#include <vector>

// Parameter settings in plain units, by parameter ID, shared by the golden renders and the benchmarks.
using EngineSettings = std::vector<std::pair<const char*, float>>;

// The most expensive settings: the longest, densest grain cloud, fed back at its maximum, through every
// finishing effect at full amount.
inline EngineSettings heaviestSettings()
{
    return { { "grainSize", 800.0f }, { "grainRate", 60.0f }, { "density", 6.0f }, { "transform", 100.0f },
             { "motion", 100.0f },    { "diffuse", 100.0f },  { "space", 100.0f }, { "spaceSize", 100.0f },
             { "color", 100.0f },     { "feedback", 85.0f } };
}

// The engine's values for these settings, every other parameter at its default.
inline EngineParameters engineParametersOf (const EngineSettings& settings)
{
    std::array<float, kParameterCount> raw {};
    for (const auto& spec : kParameterTable)
        raw[static_cast<size_t> (spec.param)] = spec.defaultValue;
    for (const auto& [id, value] : settings)
        if (const auto* spec = findParameterSpec (id))
            raw[static_cast<size_t> (spec->param)] = value;
    return engineParametersFrom (raw);
}
