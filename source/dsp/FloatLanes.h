#pragma once

#include <cstring>

// Four floats in one vector register, with the compiler's generic vector arithmetic: SSE on any
// x86-64, and the same bits on every machine since nothing is fused.
using FloatLanes = float __attribute__ ((vector_size (16)));

inline FloatLanes loadLanes (const float* source) noexcept
{
    FloatLanes lanes;
    std::memcpy (&lanes, source, sizeof (lanes));
    return lanes;
}

inline void storeLanes (float* destination, FloatLanes lanes) noexcept
{
    std::memcpy (destination, &lanes, sizeof (lanes));
}

inline FloatLanes clampLanes (FloatLanes x, float limit) noexcept
{
    const FloatLanes top = limit - FloatLanes {};
    const FloatLanes bottom = -limit - FloatLanes {};
    x = x > top ? top : x;
    return x < bottom ? bottom : x;
}
