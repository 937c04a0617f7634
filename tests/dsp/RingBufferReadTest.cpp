/*
 * Tests wrapPosition, which folds any position into the range from 0 up to but not including the
 * ring length, and readInterpolated, which interpolates linearly between neighbouring frames and
 * wraps from the last frame to the first. Non-finite positions and non-positive lengths give
 * position 0.
 */
#include "dsp/RingBufferRead.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>

TEST (RingBufferRead, WrapPositionFoldsIntoTheRing)
{
    struct Case
    {
        double position;
        int length;
        double expected;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    // Worked cases: 250.5 in 100 wraps to 50.5, and -1 wraps to 99. -200 is an exact multiple of
    // 100, so it lands on 0 rather than on 100.
    const Case cases[] = {
        { -1.0, 100, 99.0 },
        { 250.5, 100, 50.5 },
        { 100.0, 100, 0.0 },
        { -200.0, 100, 0.0 },
        { 37.25, 100, 37.25 },
        { nan, 100, 0.0 },
        { infinity, 100, 0.0 },
        { -infinity, 100, 0.0 },
        { 5.0, 0, 0.0 },
        { 5.0, -3, 0.0 },
        // -1e-20 + 100 rounds up to 100, which must not escape the range.
        { -1.0e-20, 100, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wrapPosition (c.position, c.length), c.expected) << c.position << " in " << c.length;
}

TEST (RingBufferRead, ReadInterpolatedWrapsAcrossTheEnd)
{
    constexpr int length = 8;
    std::array<float, length> ring {};
    for (int i = 0; i < length; ++i)
        ring[static_cast<size_t> (i)] = static_cast<float> (i + 1);

    struct Case
    {
        double position;
        float expected;
    };
    // The ring holds 1 to 8 at indices 0 to 7. -0.25 wraps to 7.75, which is three quarters of the
    // way from 8 to 1: 8 + 0.75 × (1 − 8) = 2.75. length + 2 wraps to index 2, which holds 3, and
    // NaN reads index 0, which holds 1.
    const Case cases[] = {
        { 3.0, 4.0f },          { 3.25, 4.25f },
        { length - 0.5, 4.5f }, // halfway between the last frame (8) and the first (1)
        { -0.25, 2.75f },       // a quarter of the way back from the first frame to the last
        { length + 2.0, 3.0f }, { std::numeric_limits<double>::quiet_NaN(), 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (readInterpolated (ring.data(), length, c.position), c.expected)
            << "at " << c.position;
}
