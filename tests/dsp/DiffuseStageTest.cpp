#include "dsp/DiffuseStage.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr float kWetShare = 0.88f;

std::vector<StereoSample> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<StereoSample> frames (static_cast<size_t> (numSamples));
    for (auto& frame : frames)
        frame = { random.nextFloat() * 2.0f - 1.0f, random.nextFloat() * 2.0f - 1.0f };
    return frames;
}

std::vector<StereoSample> run (DiffuseStage& stage, const std::vector<StereoSample>& input, float amount)
{
    std::vector<StereoSample> output;
    output.reserve (input.size());
    for (const auto& frame : input)
        output.push_back (stage.process (frame.left, frame.right, amount));
    return output;
}

void expectIdentical (const std::vector<StereoSample>& a, const std::vector<StereoSample>& b)
{
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ (a[i].left, b[i].left) << i;
        ASSERT_EQ (a[i].right, b[i].right) << i;
    }
}
} // namespace

TEST (DiffuseStage, DelaysFollowTheRate)
{
    struct Case
    {
        double rate;
        std::array<int, 8> delays;
    };
    for (const auto& c : { Case { 44100.0, { 137, 163, 234, 269, 348, 392, 516, 578 } },
                           Case { 48000.0, { 149, 178, 254, 293, 379, 427, 562, 629 } },
                           Case { 96000.0, { 298, 355, 509, 586, 758, 854, 1123, 1258 } } })
    {
        DiffuseStage stage;
        stage.prepare (c.rate, 512);
        EXPECT_EQ (stage.getDelays(), c.delays) << c.rate;
    }
}

TEST (DiffuseStage, UnpreparedStagePassesThrough)
{
    DiffuseStage stage;
    const auto out = stage.process (0.25f, -0.5f, 1.0f);
    EXPECT_EQ (out.left, 0.25f);
    EXPECT_EQ (out.right, -0.5f);
}

TEST (DiffuseStage, FirstSampleThroughEmptyLinesAtFullAmount)
{
    DiffuseStage stage;
    stage.prepare (kRate, 512);
    const auto out = stage.process (1.0f, 0.0f, 1.0f);
    EXPECT_NEAR (out.left, 0.3573f, 0.0001f);
    EXPECT_NEAR (out.right, 0.0237f, 0.0001f);
}

TEST (DiffuseStage, EchoesOfAnImpulseArriveAtTheStageDelays)
{
    DiffuseStage stage;
    stage.prepare (kRate, 512);

    // At 48 kHz: every single stage delay, and stage 0's left delay twice (298). The cross-feed
    // brings each channel's echoes into the other.
    const std::vector<int> expected { 0, 149, 178, 254, 293, 298 };
    std::vector<int> heardLeft, heardRight;
    for (int n = 0; n < 300; ++n)
    {
        const auto out = stage.process (n == 0 ? 1.0f : 0.0f, 0.0f, 1.0f);
        if (out.left != 0.0f)
            heardLeft.push_back (n);
        if (out.right != 0.0f)
            heardRight.push_back (n);
    }
    EXPECT_EQ (heardLeft, expected);
    EXPECT_EQ (heardRight, expected);
}

TEST (DiffuseStage, NegligibleAmountPassesThroughAndLeavesTheLinesAlone)
{
    const auto before = noise (700, 1);
    const auto during = noise (2000, 2);
    const auto after = noise (2000, 3);

    DiffuseStage reference;
    reference.prepare (kRate, 512);
    run (reference, before, 1.0f);
    const auto expected = run (reference, after, 1.0f);

    for (const auto amount : { 0.0f, 0.00001f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        DiffuseStage stage;
        stage.prepare (kRate, 512);
        run (stage, before, 1.0f);
        expectIdentical (run (stage, during, amount), during);

        // Back at full amount the stage picks up exactly where it left off.
        expectIdentical (run (stage, after, 1.0f), expected);
    }
}

TEST (DiffuseStage, ResetEmptiesTheLines)
{
    const auto input = noise (1500, 4);

    DiffuseStage fresh;
    fresh.prepare (kRate, 512);
    const auto expected = run (fresh, input, 0.6f);

    DiffuseStage stage;
    stage.prepare (kRate, 512);
    run (stage, noise (999, 5), 1.0f);
    stage.reset();
    expectIdentical (run (stage, input, 0.6f), expected);
}

// The all-pass stages only move energy in time; the cross-feed is the one thing that adds to it.
// For independent channels it adds c^2 per stage, plus 2c times the correlation between the
// channels that the earlier cross-feeds built and each all-pass's direct tap passes on: about
// 0.8 % at full amount. At a quarter of the amount c is a quarter, so that share drops to about
// 0.05 %, below the chance correlation of a finite burst (about 0.03 %). The chain's output is
// recovered from the stage's output, which holds 88 % of it per unit of amount.
TEST (DiffuseStage, ChainKeepsTheEnergyOfANoiseBurst)
{
    constexpr int kBurst = 8192;
    constexpr int kRingOut = 48000;

    auto input = noise (kBurst, 6);
    input.resize (kBurst + kRingOut);

    struct Case
    {
        float amount;
        double lowest, highest;
    };
    for (const auto& c : { Case { 1.0f, 1.0, 1.015 }, Case { 0.25f, 0.999, 1.001 } })
    {
        DiffuseStage stage;
        stage.prepare (kRate, 512);
        const auto output = run (stage, input, c.amount);
        const auto wetShare = kWetShare * c.amount;

        double inputEnergy = 0.0, chainEnergy = 0.0, lastEnergy = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto chainLeft = input[i].left + (output[i].left - input[i].left) / wetShare;
            const auto chainRight = input[i].right + (output[i].right - input[i].right) / wetShare;
            const auto frameEnergy = static_cast<double> (chainLeft * chainLeft + chainRight * chainRight);

            inputEnergy +=
                static_cast<double> (input[i].left * input[i].left + input[i].right * input[i].right);
            chainEnergy += frameEnergy;
            if (i + 1000 >= input.size())
                lastEnergy += frameEnergy;
        }

        ASSERT_LT (lastEnergy, inputEnergy * 1.0e-9) << "the chain has not rung out at " << c.amount;
        EXPECT_GT (chainEnergy / inputEnergy, c.lowest) << c.amount;
        EXPECT_LT (chainEnergy / inputEnergy, c.highest) << c.amount;
    }
}
