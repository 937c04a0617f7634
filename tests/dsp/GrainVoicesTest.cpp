#include "dsp/GrainVoices.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <vector>

namespace
{
// A ring short enough that grains cross its end often, holding frames that all differ.
constexpr int kRingLength = 257;
constexpr int kSamples = 400;

struct Ring
{
    Ring()
    {
        for (int i = 0; i < kRingLength; ++i)
        {
            left.push_back (std::sin (0.37f * static_cast<float> (i)));
            right.push_back (-0.5f * std::cos (0.23f * static_cast<float> (i)));
        }
    }

    std::vector<float> left, right;
};

struct VoiceCase
{
    const char* name;
    int count;       // voices started in slots 0 to count - 1
    int idleEvery;   // every idleEvery-th of them is stopped again, leaving holes; 0 for none
    bool allReverse; // otherwise every third voice plays backwards
};

// Voices at every stage of their lives: in either fade or the flat middle, ending at all ages within
// the render, starting on whole frames and between them, a step away from the ring's end.
GrainVoices voicesFor (const VoiceCase& c)
{
    GrainVoices voices;
    const auto gain = 0.92f / std::sqrt (static_cast<float> (std::max (c.count, 1)));
    for (int k = 0; k < c.count; ++k)
    {
        const auto length = 9 + (k * 53) % 700;
        const auto fade = std::max (1, std::min ((k * 29) % 120, (length - 1) / 2));
        const auto position =
            k % 5 == 0 ? kRingLength - 1 + 0.75 : std::fmod (k * 37.3 + 0.125 * k, kRingLength);
        const auto pan = static_cast<float> (k % 7) / 3.0f - 1.0f;
        voices.start (k, position, c.allReverse || k % 3 == 0, length, fade + 3, fade,
                      (1.0f - 0.82f * std::max (pan, 0.0f)) * gain,
                      (1.0f + 0.82f * std::min (pan, 0.0f)) * gain);
        voices.age[static_cast<size_t> (k)] = (k * 11) % length;
    }
    if (c.idleEvery > 0)
        for (int k = 0; k < c.count; k += c.idleEvery)
            voices.stop (k);
    return voices;
}

std::vector<VoiceCase> voiceCases()
{
    std::vector<VoiceCase> cases;
    for (int count = 0; count <= GrainVoices::kSlots; ++count)
        cases.push_back ({ "forward and reverse", count, 0, false });
    for (const auto count : { 7, 13, 50, 96 })
    {
        cases.push_back ({ "all reverse", count, 0, true });
        cases.push_back ({ "with idle holes", count, 3, false });
    }
    return cases;
}
} // namespace

// The capture does not move here, as while it is frozen; the lanes must follow the plain loop sample
// by sample, and start, advance and stop the same voices.
TEST (GrainVoiceLanes, FollowTheScalarLoopForEveryVoiceCount)
{
    const Ring ring;
    for (const auto& c : voiceCases())
    {
        auto lanes = voicesFor (c);
        auto scalar = voicesFor (c);
        auto ended = 0;
        for (int sample = 0; sample < kSamples; ++sample)
        {
            const auto before = scalar.active;
            const auto expected =
                renderVoicesScalar (scalar, ring.left.data(), ring.right.data(), kRingLength);
            const auto sum = renderVoices (lanes, ring.left.data(), ring.right.data(), kRingLength);
            ended += before - scalar.active;
            ASSERT_NEAR (sum.left, expected.left, 1e-6f)
                << c.name << ", " << c.count << " voices, sample " << sample;
            ASSERT_NEAR (sum.right, expected.right, 1e-6f)
                << c.name << ", " << c.count << " voices, sample " << sample;
            ASSERT_EQ (lanes.active, scalar.active)
                << c.name << ", " << c.count << " voices, sample " << sample;
            ASSERT_EQ (lanes.slotEnd, scalar.slotEnd)
                << c.name << ", " << c.count << " voices, sample " << sample;
            ASSERT_EQ (lanes.index, scalar.index)
                << c.name << ", " << c.count << " voices, sample " << sample;
            ASSERT_EQ (lanes.age, scalar.age) << c.name << ", " << c.count << " voices, sample " << sample;
        }
        if (c.count >= 10)
        {
            EXPECT_GT (ended, 0) << c.name << ", " << c.count << ": grains must end within the render";
        }
    }
}

// Every instruction set this processor has must render the same bits: the lanes
// add in groups of eight whatever their width, and leave out only vectors of idle slots.
TEST (GrainVoiceLanes, RenderTheSameBitsWithEveryInstructionSet)
{
    const Ring ring;
    const auto render = [&ring]
    {
        const auto renderLanes = chooseVoiceLanes();
        std::vector<float> out;
        for (const auto& c : voiceCases())
        {
            auto voices = voicesFor (c);
            for (int sample = 0; sample < kSamples; ++sample)
            {
                const auto sum = renderLanes (voices, ring.left.data(), ring.right.data(), kRingLength);
                out.push_back (sum.left);
                out.push_back (sum.right);
            }
        }
        return out;
    };

    const auto targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_GT (targets.size(), 1u) << "a single instruction set compares nothing";
    std::vector<float> first;
    for (const auto target : targets)
    {
        hwy::SetSupportedTargetsForTest (target);
        const auto rendered = render();
        if (first.empty())
            first = rendered;
        else
            EXPECT_EQ (std::memcmp (rendered.data(), first.data(), first.size() * sizeof (float)), 0)
                << hwy::TargetName (target) << " against " << hwy::TargetName (targets.front());
    }
    hwy::SetSupportedTargetsForTest (0);
    chooseVoiceLanes();
}

TEST (GrainVoiceLanes, IdleSlotsAddNothingAndStartedOnesCountUntilTheyEnd)
{
    const Ring ring;
    GrainVoices voices;
    EXPECT_EQ (renderVoices (voices, ring.left.data(), ring.right.data(), kRingLength).left, 0.0f);

    voices.start (20, 3.5, false, 2, 1, 1, 1.0f, 1.0f);
    EXPECT_EQ (voices.active, 1);
    EXPECT_EQ (voices.slotEnd, 21);
    EXPECT_EQ (voices.firstIdle(), 0);
    renderVoices (voices, ring.left.data(), ring.right.data(), kRingLength);
    renderVoices (voices, ring.left.data(), ring.right.data(), kRingLength);
    EXPECT_EQ (voices.active, 0);
    EXPECT_EQ (voices.slotEnd, 0);
    EXPECT_EQ (renderVoices (voices, ring.left.data(), ring.right.data(), kRingLength).right, 0.0f);
}
