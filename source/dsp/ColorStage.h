#pragma once

#include <cmath>

// Normalised tanh saturation blended with the clean signal: a full-scale input stays at full
// scale however hard it is driven.

// What the saturation needs from its amount, which is constant over a block: the clamped amount,
// the drive and the normalisation of a full-scale input, and whether the stage is heard at all.
struct ColorShape
{
    bool active = false;
    float amount = 0.0f;
    float drive = 1.0f;
    float norm = 1.0f;
};

// Amount in [0, 1] (clamped, non-finite counts as 0); at 0.00001 or less the input is returned
// untouched.
ColorShape colorShape (float amount) noexcept;

// The largest share of saturated signal in the blend.
inline constexpr float kColorMaximumSaturatedShare = 0.82f;

inline float processColor (float x, const ColorShape& shape) noexcept
{
    if (! shape.active)
        return x;

    const auto saturated = shape.norm * std::tanh (shape.drive * x);
    return x + (saturated - x) * kColorMaximumSaturatedShare * shape.amount;
}
