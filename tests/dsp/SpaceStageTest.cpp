/*
 * Tests SpaceStage, a stereo reverb stage set by an amount and a size, together with
 * spaceParameters, which maps those two values onto the framework reverb's parameters. The helpers
 * build noise or impulse blocks, process them in place and measure peaks. tailPeak runs an impulse
 * followed by silent blocks through a fresh stage. The tests check the mapping, exact pass-through
 * at zero amount, a match at half gain with juce::dsp::Reverb, whether a tail is present, and that
 * reset silences a ringing tail.
 */
#include "dsp/SpaceStage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

struct StereoBlock
{
    // Both channels are zero-filled kBlock vectors, so a default-constructed StereoBlock is a
    // block of silence.
    std::vector<float> left = std::vector<float> (kBlock), right = std::vector<float> (kBlock);
};

StereoBlock noiseBlock (juce::Random& random)
{
    StereoBlock block;
    for (size_t i = 0; i < kBlock; ++i)
    {
        // nextFloat lies in [0, 1), so subtracting 0.5 centres the noise in [-0.5, 0.5).
        block.left[i] = random.nextFloat() - 0.5f;
        block.right[i] = random.nextFloat() - 0.5f;
    }
    return block;
}

StereoBlock impulseBlock()
{
    StereoBlock block;
    block.left[0] = 1.0f;
    block.right[0] = 1.0f;
    return block;
}

void process (SpaceStage& stage, StereoBlock& block, float space, float size)
{
    stage.process (block.left.data(), block.right.data(), kBlock, space, size);
}

float peak (const StereoBlock& block, size_t from = 0)
{
    float result = 0.0f;
    // Starting from index 1 skips the sample that carries the impulse itself.
    for (size_t i = from; i < kBlock; ++i)
        result = std::max ({ result, std::abs (block.left[i]), std::abs (block.right[i]) });
    return result;
}

// Runs an impulse and then silence through a fresh stage; returns the loudest sample after the impulse.
float tailPeak (float space, float size, int blocks)
{
    SpaceStage stage;
    stage.prepare (kRate, kBlock);

    auto block = impulseBlock();
    process (stage, block, space, size);
    auto result = peak (block, 1);
    for (int b = 1; b < blocks; ++b)
    {
        StereoBlock silence;
        process (stage, silence, space, size);
        result = std::max (result, peak (silence));
    }
    return result;
}
} // namespace

TEST (SpaceStage, AmountSetsLevelsAndWidth)
{
    struct Case
    {
        float amount, wet, dry, width;
    };
    // Worked mapping: wet = 0.78 × amount, dry = 1 − 0.18 × amount and width = 0.75 + 0.25 ×
    // amount, so amount 0.5 gives 0.39, 0.91 and 0.875. Amount 2 gives the same results as amount
    // 1, and NaN gives the same results as 0.
    for (const auto& c : { Case { 0.0f, 0.0f, 1.0f, 0.75f }, Case { 0.5f, 0.39f, 0.91f, 0.875f },
                           Case { 1.0f, 0.78f, 0.82f, 1.0f }, Case { 2.0f, 0.78f, 0.82f, 1.0f },
                           Case { std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 0.75f } })
    {
        const auto p = spaceParameters (c.amount, 0.3f);
        EXPECT_NEAR (p.wetLevel, c.wet, 1.0e-6f) << c.amount;
        EXPECT_NEAR (p.dryLevel, c.dry, 1.0e-6f) << c.amount;
        EXPECT_NEAR (p.width, c.width, 1.0e-6f) << c.amount;
        EXPECT_EQ (p.freezeMode, 0.0f) << c.amount;
    }
}

TEST (SpaceStage, SizeSetsRoomAndDampingWhateverTheAmount)
{
    struct Case
    {
        float size, roomSize, damping;
    };
    // Room size = 0.18 + 0.8 × size and damping = 0.58 − 0.26 × size, so size 0.5 gives 0.58 and
    // 0.45. Size -1 gives the same results as size 0.
    for (const auto& c : { Case { 0.0f, 0.18f, 0.58f }, Case { 0.5f, 0.58f, 0.45f },
                           Case { 1.0f, 0.98f, 0.32f }, Case { -1.0f, 0.18f, 0.58f } })
    {
        for (const auto amount : { 0.0f, 1.0f })
        {
            const auto p = spaceParameters (amount, c.size);
            EXPECT_NEAR (p.roomSize, c.roomSize, 1.0e-6f) << c.size;
            EXPECT_NEAR (p.damping, c.damping, 1.0e-6f) << c.size;
        }
    }
}

TEST (SpaceStage, ZeroAmountPassesTheInputAtUnityFromTheFirstBlock)
{
    SpaceStage stage;
    stage.prepare (kRate, kBlock);
    juce::Random random (7);

    for (int b = 0; b < 20; ++b)
    {
        const auto input = noiseBlock (random);
        auto block = input;
        process (stage, block, 0.0f, 0.8f);
        // A 1e-6 tolerance from the very first block means no fade or level ramp is heard when the
        // amount is zero.
        for (size_t i = 0; i < kBlock; ++i)
        {
            ASSERT_NEAR (block.left[i], input.left[i], 1.0e-6f) << b << ", " << i;
            ASSERT_NEAR (block.right[i], input.right[i], 1.0e-6f) << b << ", " << i;
        }
    }
}

// The stage is the framework reverb with the mapped levels, at half its gain: the balance of
// reverberation and signal stays, only the overall level drops by 6 dB.
TEST (SpaceStage, IsHalfTheFrameworkReverbWithTheSameBalance)
{
    const auto space = 0.7f;
    const auto size = 0.6f;

    SpaceStage stage;
    juce::dsp::Reverb reference;
    reference.setParameters (spaceParameters (space, size));

    // Settle both on the same parameters before comparing, so no level ramp is in progress.
    stage.prepare (kRate, kBlock);
    reference.prepare ({ kRate, kBlock, 2 });
    StereoBlock settle;
    process (stage, settle, space, size);

    juce::Random random (8);
    for (int b = 0; b < 40; ++b)
    {
        auto block = noiseBlock (random);
        auto expected = block;
        process (stage, block, space, size);

        // The copy of the input is wrapped as a two-channel AudioBlock, so the reference reverb
        // processes it in place.
        float* channels[] = { expected.left.data(), expected.right.data() };
        juce::dsp::AudioBlock<float> audio (channels, 2, kBlock);
        reference.process (juce::dsp::ProcessContextReplacing<float> (audio));

        for (size_t i = 0; i < kBlock; ++i)
        {
            // The 0.5 factor is the 6 dB level drop: the stage's output must be exactly half of
            // the reference output.
            ASSERT_NEAR (block.left[i], 0.5f * expected.left[i], 1.0e-6f) << b << ", " << i;
            ASSERT_NEAR (block.right[i], 0.5f * expected.right[i], 1.0e-6f) << b << ", " << i;
        }
    }
}

TEST (SpaceStage, OnlyANonZeroAmountLeavesATail)
{
    // At amount 0 the wet level is 0, so even the largest room leaves no tail at all. Amount 0.5
    // must leave a tail above 0.01.
    EXPECT_EQ (tailPeak (0.0f, 1.0f, 40), 0.0f);
    EXPECT_GT (tailPeak (0.5f, 0.5f, 40), 0.01f);
}

TEST (SpaceStage, ResetCutsALongTail)
{
    SpaceStage stage;
    stage.prepare (kRate, kBlock);

    auto block = impulseBlock();
    process (stage, block, 1.0f, 1.0f);
    // 90 blocks of 512 samples is 46080 samples, about 0.96 s at 48 kHz.
    for (int b = 0; b < 90; ++b) // about a second
    {
        std::fill (block.left.begin(), block.left.end(), 0.0f);
        std::fill (block.right.begin(), block.right.end(), 0.0f);
        process (stage, block, 1.0f, 1.0f);
    }
    ASSERT_GT (peak (block), 0.001f) << "the tail should still be ringing";

    stage.reset();
    StereoBlock silence;
    process (stage, silence, 1.0f, 1.0f);
    // The first block after reset must be exactly silent, so reset clears all of the reverb's
    // stored signal.
    EXPECT_EQ (peak (silence), 0.0f);
}
