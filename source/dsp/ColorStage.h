#pragma once

#include <cmath>

// Normalised tanh saturation blended with the clean signal: a full-scale input stays at full
// scale however hard it is driven. Amount in [0, 1] (clamped, non-finite counts as 0); at
// 0.00001 or less the input is returned untouched.
float processColor (float x, float amount) noexcept;

// What the saturation needs from its amount, which is constant over a block: the clamped amount,
// the drive and the normalisation of a full-scale input, and whether the stage is heard at all.
struct ColorShape
{
    bool active = false;
    float amount = 0.0f;
    float drive = 1.0f;
    float norm = 1.0f;
};

ColorShape colorShape (float amount) noexcept;

// The largest share of saturated signal in the blend.
inline constexpr float kColorMaximumSaturatedShare = 0.82f;

// processColor with the amount's shape worked out beforehand; the same result, bit for bit.
inline float processColor (float x, const ColorShape& shape) noexcept
{
    if (! shape.active)
        return x;

    const auto saturated = shape.norm * std::tanh (shape.drive * x);
    return x + (saturated - x) * kColorMaximumSaturatedShare * shape.amount;
}
