/*
 * Holds the fixed table of factory presets and answers questions by name. Both functions walk
 * kPresets in row order, so names come out in the order of the rows here, and a lookup returns the
 * first row with that name.
 */
#include "presets/FactoryPresets.h"

#include <array>

namespace
{
// One table row. Its name points at a string literal, so rows can live in a constexpr array.
struct FactoryPreset
{
    const char* name;
    FactoryPresetValues values;
};

// clang-format off
// Columns in the order of kFactoryPresetParameters.
constexpr std::array<FactoryPreset, 14> kPresets { {
    { "Gentle Drift",   { {  22, 190, 10, 2,  5,  3, 14,  0,  24,  0, 86, 4.0f, 0, 105,  20, 18500,  8,  5,  4, 42,  2, 100 } } },
    { "Soft Drift",     { {  34, 165, 12, 2,  8,  5, 24,  0,  34,  0, 82, 4.0f, 0, 112,  20, 16500, 14, 10,  8, 48,  5, 100 } } },
    { "Subtle Bloom",   { {  40, 260,  9, 2, 10,  8, 18,  0,  42,  4, 92, 5.0f, 0, 118,  25, 14500, 10, 24, 18, 62,  6, 100 } } },
    { "Slow Orbit",     { {  46, 330,  6, 3, 14, 10, 34,  0,  56,  4, 94, 6.0f, 0, 130,  28, 15000, 24, 18, 12, 56,  4, 100 } } },
    { "Grain Cloud",    { {  62, 270, 16, 4, 24, 26, 34,  5,  68,  8, 90, 5.5f, 0, 140,  30, 12000, 22, 38, 26, 70,  8, 100 } } },
    { "Tape Bloom",     { {  56, 320, 10, 3, 16, 10, 28,  2,  52, 12, 94, 5.0f, 0, 122,  35,  7800, 22, 30, 26, 68, 38, 100 } } },
    { "Reverse Glass",  { {  68, 190, 15, 3, 20, 20, 24, 38,  76,  4, 84, 4.0f, 0, 148,  25, 14000, 14, 26, 30, 76,  3, 100 } } },
    { "Wide Scatter",   { {  72, 120, 22, 4, 48, 48, 44, 14,  88,  2, 70, 6.0f, 0, 168,  45, 15500, 28, 18, 14, 56,  2, 100 } } },
    { "Diffuse Haze",   { {  66, 300, 11, 4, 28, 24, 38,  6,  72,  8, 96, 6.0f, 0, 150,  35, 10500, 18, 72, 30, 72,  6, 100 } } },
    { "Pulse Dust",     { {  62,  92, 12, 3, 20, 20, 34,  8,  62,  0, 72, 3.0f, 3, 132,  55,  9800,  8, 12,  8, 46, 12, 100 } } },
    { "Frosted Motion", { {  74, 145, 18, 4, 36, 38, 52, 16,  80,  6, 78, 5.0f, 2, 158,  70, 12500, 52, 34, 20, 62,  4, 100 } } },
    { "Deep Space",     { {  82, 420,  8, 4, 38, 34, 54, 12,  86, 12, 98, 8.0f, 0, 176,  28,  6200, 34, 66, 68, 92, 12, 100 } } },
    { "Fractured Air",  { {  92,  58, 28, 5, 70, 72, 62, 34,  92,  8, 50, 7.0f, 0, 170,  90,  7600, 36, 30, 28, 68, 18, 100 } } },
    { "Event Horizon",  { { 100,  46, 34, 6, 82, 88, 78, 52, 100, 18, 42, 8.0f, 0, 190, 120,  5200, 46, 74, 58, 88, 22, 100 } } },
} };
// clang-format on
} // namespace

// Builds a new array on each call, with one entry per row: 14 in all.
juce::StringArray factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : kPresets)
        names.add (preset.name);
    return names;
}

// juce::String's operator== compares letter case, so "deep space" finds nothing while "Deep Space"
// does. The pointer refers into the static table and stays valid for the whole program.
const FactoryPresetValues* findFactoryPreset (const juce::String& name)
{
    for (const auto& preset : kPresets)
        if (name == preset.name)
            return &preset.values;
    // Callers must test for null before reading values.
    return nullptr;
}
