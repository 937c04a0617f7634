#include "dsp/MotionStage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
constexpr double kRate = 48000.0;

// At 48 kHz the sweep is centred on 504 samples and reaches 264 samples either side at full amount.
constexpr double kCentreSamples = 504.0;
constexpr double kFullDepthSamples = 264.0;
constexpr double kFullAmountPhasePerSample = 0.86 * juce::MathConstants<double>::twoPi / kRate;
constexpr double kRestingPhasePerSample = 0.16 * juce::MathConstants<double>::twoPi / kRate;
constexpr float kDryShare = 0.4f;
constexpr float kWetShare = 0.6f;

// The inputs are ramps (rising on the left, falling on the right): linear interpolation reads a
// ramp exactly, so the delayed value, and with it the delay, follows from a single output sample.
float rampLeft (int n)
{
    return static_cast<float> (n + 1);
}

float rampRight (int n)
{
    return -static_cast<float> (n + 1);
}

struct Delays
{
    double left, right;
};

// Delays heard at sample n of a ramp at full amount, from the output of that sample.
Delays measuredDelays (int n, StereoSample out)
{
    return { static_cast<double> (rampLeft (n) - out.left) / static_cast<double> (kWetShare),
             static_cast<double> (out.right - rampRight (n)) / static_cast<double> (kWetShare) };
}

void expectDelaysAtPhase (Delays measured, double phase, int n)
{
    constexpr double tolerance = 0.05;
    EXPECT_NEAR (measured.left, kCentreSamples + kFullDepthSamples * std::sin (phase), tolerance) << n;
    EXPECT_NEAR (measured.right, kCentreSamples - kFullDepthSamples * std::sin (phase), tolerance) << n;
}
} // namespace

TEST (MotionStage, DelayLineHoldsEightyMillisecondsAndAGuard)
{
    struct Case
    {
        double rate;
        int length;
    };
    for (const auto& c : { Case { 44100.0, 3544 }, Case { 48000.0, 3856 }, Case { 2000.0, 256 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 3544 } })
    {
        MotionStage stage;
        stage.prepare (c.rate, 512);
        EXPECT_EQ (stage.getBufferLength(), c.length) << c.rate;
    }
}

TEST (MotionStage, UnpreparedStagePassesThrough)
{
    MotionStage stage;
    const auto out = stage.process (0.25f, -0.5f, 1.0f);
    EXPECT_EQ (out.left, 0.25f);
    EXPECT_EQ (out.right, -0.5f);
}

TEST (MotionStage, FullAmountSweepsTheChannelsInOppositePhase)
{
    MotionStage stage;
    stage.prepare (kRate, 512);

    constexpr int kFirstCheck = 800; // once the whole sweep range holds ramp
    constexpr int kCheckSpacing = 7919;
    constexpr int kSamples = 56000; // a little more than one sweep cycle at 0.86 Hz

    for (int n = 0; n < kSamples; ++n)
    {
        const auto out = stage.process (rampLeft (n), rampRight (n), 1.0f);

        // The line starts empty, so the first sample is the dry share alone.
        if (n == 0)
        {
            EXPECT_FLOAT_EQ (out.left, kDryShare * rampLeft (0));
            EXPECT_FLOAT_EQ (out.right, kDryShare * rampRight (0));
        }

        if (n >= kFirstCheck && (n - kFirstCheck) % kCheckSpacing == 0)
            expectDelaysAtPhase (measuredDelays (n, out), n * kFullAmountPhasePerSample, n);
    }
}

TEST (MotionStage, ZeroAmountPassesTheInputButKeepsWritingAndSweeping)
{
    // Non-finite and negative amounts count as 0.
    for (const auto amount : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        MotionStage stage;
        stage.prepare (kRate, 512);

        constexpr int kQuietSamples = 24000;
        for (int n = 0; n < kQuietSamples; ++n)
        {
            const auto out = stage.process (rampLeft (n), rampRight (n), amount);
            ASSERT_EQ (out.left, rampLeft (n)) << amount;
            ASSERT_EQ (out.right, rampRight (n)) << amount;
        }

        // The sweep kept running at its resting rate, and the line holds the recent ramp.
        const auto out = stage.process (rampLeft (kQuietSamples), rampRight (kQuietSamples), 1.0f);
        expectDelaysAtPhase (measuredDelays (kQuietSamples, out), kQuietSamples * kRestingPhasePerSample,
                             kQuietSamples);
    }
}

TEST (MotionStage, ResetEmptiesTheLineAndRestartsTheSweep)
{
    MotionStage stage;
    stage.prepare (kRate, 512);
    for (int n = 0; n < 5000; ++n)
        stage.process (1.0f, -1.0f, 1.0f);

    stage.reset();
    for (int n = 0; n < 1000; ++n)
    {
        const auto out = stage.process (rampLeft (n), rampRight (n), 1.0f);
        if (n == 0)
        {
            EXPECT_FLOAT_EQ (out.left, kDryShare * rampLeft (0));
            EXPECT_FLOAT_EQ (out.right, kDryShare * rampRight (0));
        }
        if (n == 999)
            expectDelaysAtPhase (measuredDelays (n, out), n * kFullAmountPhasePerSample, n);
    }
}
