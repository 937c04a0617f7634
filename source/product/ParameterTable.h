/*
 * Defines the parameter enumeration and one constexpr row per parameter. Each row holds the id,
 * display name, kind, range, step, skew or centre, default and unit. Rows are written inline or
 * built by the percent and toggle helpers. A compile-time check ties each row's position to its
 * enumerator, so specOf and idOf can index the array directly by Param.
 */
#pragma once

#include <array>
#include <cstddef>

// Every parameter's identity, range, default and unit, in host order. The layout, the processor's
// value reading, the presets, the renderer and the editor all read this one table.

enum class Param
{
    power,
    transform,
    grainSize,
    grainRate,
    density,
    position,
    jitter,
    drift,
    reverse,
    spread,
    feedback,
    smooth,
    captureLength,
    rateSync,
    freeze,
    hpf,
    lpf,
    motion,
    diffuse,
    space,
    spaceSize,
    color,
    width,
    mix,
    output,
    gridLock,
    // count is not a parameter. It equals the number of enumerators before it, 26, and sizes the
    // table.
    count
};

inline constexpr std::size_t kParameterCount = static_cast<std::size_t> (Param::count);

enum class ParameterKind
{
    toggle,     // off or on
    continuous, // a float range snapped to its interval
    integer,    // whole numbers
    choice      // an index into the choices
};

enum class ParameterUnit
{
    none,
    percent,
    milliseconds,
    hertz,
    seconds,
    decibels
};

// Holds only numbers, enums and string literals, so the whole table is built at compile time.
struct ParameterSpec
{
    Param param;
    const char* id;
    const char* name;
    ParameterKind kind;
    // Bounds and step are in plain units. For example, hpf spans 20 to 5000 Hz with centre 180,
    // which puts mid travel at 180 Hz.
    float start, end, interval;
    // A continuous range is skewed by `skew`, or, when `centre` is positive, so that mid travel
    // lands on `centre` (0 means no centre).
    float skew, centre;
    // A plain value inside start..end, such as 120 ms for grain size.
    float defaultValue;
    ParameterUnit unit;
};

// The rate-sync choices, index 0 being the free-running rate.
inline constexpr std::array<const char*, 5> kRateSyncChoices { "Free", "1/4", "1/8", "1/16", "1/32" };

namespace ParameterTableRows
{
using K = ParameterKind;
using U = ParameterUnit;

constexpr ParameterSpec percent (Param param, const char* id, const char* name, float defaultValue,
                                 float end = 100.0f)
{
    // A percent row runs from 0 to end in steps of 0.01, with skew 1 and no centre. Feedback ends
    // at 85 and width at 200.
    return { param, id, name, K::continuous, 0.0f, end, 0.01f, 1.0f, 0.0f, defaultValue, U::percent };
}

constexpr ParameterSpec toggle (Param param, const char* id, const char* name, bool defaultOn)
{
    // The range is 0 to 1 with step 1, so only 0 and 1 exist; defaultOn becomes 1 or 0.
    return { param, id, name, K::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, defaultOn ? 1.0f : 0.0f, U::none };
}

// clang-format off
inline constexpr std::array<ParameterSpec, kParameterCount> kRows { {
    toggle (Param::power, "power", "Power", true),
    percent (Param::transform, "transform", "Transform", 55.0f),
    { Param::grainSize, "grainSize", "Grain Size", K::continuous, 8.0f, 800.0f, 0.01f, 0.45f, 0.0f, 120.0f, U::milliseconds },
    { Param::grainRate, "grainRate", "Grain Rate", K::continuous, 0.5f, 60.0f, 0.01f, 0.45f, 0.0f, 14.0f, U::hertz },
    { Param::density, "density", "Density", K::integer, 1.0f, 6.0f, 1.0f, 1.0f, 0.0f, 2.0f, U::none },
    percent (Param::position, "position", "Position", 12.0f),
    percent (Param::jitter, "jitter", "Jitter", 8.0f),
    percent (Param::drift, "drift", "Drift", 20.0f),
    percent (Param::reverse, "reverse", "Reverse", 0.0f),
    percent (Param::spread, "spread", "Spread", 35.0f),
    percent (Param::feedback, "feedback", "Grain Feedback", 0.0f, 85.0f),
    percent (Param::smooth, "smooth", "Smooth", 62.0f),
    { Param::captureLength, "captureLength", "Capture Length", K::continuous, 1.0f, 8.0f, 0.01f, 0.65f, 0.0f, 4.0f, U::seconds },
    { Param::rateSync, "rateSync", "Rate Sync", K::choice, 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, 0.0f, U::none },
    toggle (Param::freeze, "freeze", "Freeze", false),
    { Param::hpf, "hpf", "HPF", K::continuous, 20.0f, 5000.0f, 0.01f, 1.0f, 180.0f, 20.0f, U::hertz },
    { Param::lpf, "lpf", "LPF", K::continuous, 400.0f, 20000.0f, 0.01f, 1.0f, 5000.0f, 20000.0f, U::hertz },
    percent (Param::motion, "motion", "Motion", 0.0f),
    percent (Param::diffuse, "diffuse", "Diffuse", 0.0f),
    percent (Param::space, "space", "Space", 8.0f),
    percent (Param::spaceSize, "spaceSize", "Space Size", 58.0f),
    percent (Param::color, "color", "Color", 0.0f),
    percent (Param::width, "width", "Width", 100.0f, 200.0f),
    percent (Param::mix, "mix", "Mix", 100.0f),
    { Param::output, "output", "Output", K::continuous, -18.0f, 12.0f, 0.01f, 1.0f, 0.0f, 0.0f, U::decibels },
    toggle (Param::gridLock, "gridLock", "Grid Lock", false),
} };
// clang-format on

constexpr bool rowsFollowTheEnum()
{
    // Compares each row's Param with its index. A row added or moved out of enum order fails the
    // build through the static_assert below.
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t> (kRows[i].param) != i)
            return false;
    return true;
}
static_assert (rowsFollowTheEnum(), "each row must sit at its Param's position");
} // namespace ParameterTableRows

// This is a reference to kRows, so every reader sees the one array.
inline constexpr const std::array<ParameterSpec, kParameterCount>& kParameterTable =
    ParameterTableRows::kRows;

constexpr const ParameterSpec& specOf (Param param)
{
    // param must name a real parameter. Param::count is one past the last row.
    return kParameterTable[static_cast<std::size_t> (param)];
}

constexpr const char* idOf (Param param)
{
    // Returns the row's own pointer, so idOf(Param::mix) gives "mix".
    return specOf (param).id;
}
