#include "dsp/ColorStage.h"

#include "dsp/EngineMath.h"

#include <algorithm>

namespace
{
constexpr float kDrivePerAmount = 5.0f;
constexpr float kMinimumNormaliser = 0.001f;
} // namespace

ColorShape colorShape (float amount) noexcept
{
    ColorShape shape;
    shape.amount = EngineMath::clampAmount (amount);
    shape.active = shape.amount > EngineMath::kInaudibleAmount;
    shape.drive = 1.0f + kDrivePerAmount * shape.amount;
    shape.norm = 1.0f / std::max (std::tanh (shape.drive), kMinimumNormaliser);
    return shape;
}
