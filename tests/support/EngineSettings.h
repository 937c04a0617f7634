#pragma once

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
