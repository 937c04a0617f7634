#include "dsp/ColorStage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST (ColorStage, FullAmountKeepsFullScaleAndSaturatesBelowIt)
{
    // At full amount the drive is 6; the output is 82 % normalised tanh and 18 % clean.
    const auto halfScale = 0.5 + 0.82 * (std::tanh (3.0) / std::tanh (6.0) - 0.5);

    struct Case
    {
        float x, amount;
        double expected;
    };
    for (const auto& c :
         { Case { 1.0f, 1.0f, 1.0 }, Case { -1.0f, 1.0f, -1.0 }, Case { 0.5f, 1.0f, halfScale },
           Case { -0.5f, 1.0f, -halfScale }, Case { 0.0f, 1.0f, 0.0 }, Case { 0.5f, 3.0f, halfScale } })
    {
        EXPECT_NEAR (processColor (c.x, colorShape (c.amount)), c.expected, 1.0e-6)
            << c.x << " at " << c.amount;
    }
    EXPECT_NEAR (halfScale, 0.906, 0.0005);
}

TEST (ColorStage, NegligibleOrInvalidAmountsAreBitTransparent)
{
    const float inputs[] = { 0.3f, -0.7f, 1.0f, 3.5f, 1.0e-30f };
    for (const auto amount : { 0.0f, 0.00001f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity() })
    {
        for (const auto x : inputs)
            EXPECT_EQ (processColor (x, colorShape (amount)), x) << x << " at " << amount;
    }

    // Just above the threshold the saturation is already heard.
    EXPECT_NE (processColor (0.9f, colorShape (0.0001f)), 0.9f);
}
