#include "dsp/ColorStage.h"

#include "dsp/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInaudibleAmount = 0.00001f;
constexpr float kDrivePerAmount = 5.0f;
constexpr float kMinimumNormaliser = 0.001f;
constexpr float kMaximumSaturatedShare = 0.82f;
} // namespace

float processColor (float x, float amount) noexcept
{
    const auto c = EngineMath::clampAmount (amount);
    if (c <= kInaudibleAmount)
        return x;

    const auto drive = 1.0f + kDrivePerAmount * c;
    const auto norm = 1.0f / std::max (std::tanh (drive), kMinimumNormaliser);
    const auto saturated = norm * std::tanh (drive * x);
    return x + (saturated - x) * kMaximumSaturatedShare * c;
}
