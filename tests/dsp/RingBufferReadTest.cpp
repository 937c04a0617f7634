#include "dsp/RingBufferRead.h"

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
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        buffer.setSample (0, i, static_cast<float> (i + 1));
        buffer.setSample (1, i, static_cast<float> (-10 * (i + 1)));
    }

    struct Case
    {
        int channel;
        double position;
        float expected;
    };
    const Case cases[] = {
        { 0, 3.0, 4.0f },          { 0, 3.25, 4.25f },
        { 0, length - 0.5, 4.5f }, // halfway between the last frame (8) and the first (1)
        { 0, -0.25, 2.75f },       // a quarter of the way back from the first frame to the last
        { 0, length + 2.0, 3.0f }, { 1, 1.5, -25.0f },
        { 7, 1.0, -20.0f }, // channels beyond the last read the last
        { -2, 1.0, 2.0f },         { 0, std::numeric_limits<double>::quiet_NaN(), 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (readInterpolated (buffer, c.channel, c.position), c.expected)
            << "channel " << c.channel << " at " << c.position;
}

TEST (RingBufferRead, EmptyOrSingleFrameBuffersReadSilence)
{
    const juce::AudioBuffer<float> empty;
    EXPECT_EQ (readInterpolated (empty, 0, 0.0), 0.0f);

    juce::AudioBuffer<float> single (2, 1);
    single.setSample (0, 0, 1.0f);
    EXPECT_EQ (readInterpolated (single, 0, 0.0), 0.0f);

    const juce::AudioBuffer<float> noChannels (0, 16);
    EXPECT_EQ (readInterpolated (noChannels, 0, 3.0), 0.0f);
}
