// A parameter that jumps in one step at a block boundary (stepped automation, a typed value, a
// preset) must not click. The click measure: the worst 5 ms of second-difference energy in the 50 ms
// after the jump, against the worst 5 ms of the louder steady state, before the jump or from 200 ms
// after it. A 440 Hz sine runs through a dense, smooth cloud from a seeded grain generator.

#include "product/ParameterTable.h"
#include "support/ClickMeasure.h"
#include "support/ProcessorHarness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kWarmUpBlocks = 282; // about 3 s, so the grains reach material of the sine
constexpr int kSteadyBlocks = 24;  // about 250 ms on either side
constexpr std::uint32_t kSeed = 0x1234567u;

const EngineSettings kCloud { { "transform", 100.0f }, { "grainSize", 800.0f }, { "smooth", 100.0f },
                              { "grainRate", 30.0f },  { "density", 6.0f },     { "jitter", 0.0f },
                              { "spread", 0.0f },      { "reverse", 0.0f },     { "position", 0.0f },
                              { "drift", 0.0f } };

float sine (int, long long sample)
{
    return sineAt (sample, 440.0, kRate);
}

struct Jump
{
    const char* id;
    float from, to;
    EngineSettings extra {};
    const char* nameSuffix = "";
};

// The excess in dB of the worst window after the jump over the louder steady state.
double clickExcess (const Jump& jump)
{
    ProcessorHarness harness (kRate, kBlock);
    harness.set (kCloud);
    harness.set (jump.extra);
    harness.set (jump.id, jump.from);
    harness.processor.prepareToPlay (kRate, kBlock);
    harness.processor.setGrainRandomState (kSeed);
    harness.run (kWarmUpBlocks, sine);

    std::vector<float> left, right;
    const auto record = [&] (int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            const auto output = harness.process (kBlock, sine);
            for (int i = 0; i < kBlock; ++i)
            {
                left.push_back (output.getSample (0, i));
                right.push_back (output.getSample (1, i));
            }
        }
    };
    record (kSteadyBlocks);
    const auto jumpAt = left.size();
    harness.set (jump.id, jump.to);
    record (kSteadyBlocks + static_cast<int> ((ClickMeasure::kSettledFrom + kBlock - 1) / kBlock));

    return ClickMeasure::excessDb (left, right, jumpAt);
}

std::vector<Jump> everyJump()
{
    std::vector<Jump> jumps;
    for (const auto& spec : kParameterTable)
    {
        if (spec.kind == ParameterKind::integer)
            continue;
        jumps.push_back ({ spec.id, spec.start, spec.end });
        jumps.push_back ({ spec.id, spec.end, spec.start });
    }
    // The tone filters stand aside below an audible transform; crossing that line must be smooth too.
    const EngineSettings shutFilters { { "hpf", 3000.0f }, { "lpf", 600.0f } };
    jumps.push_back ({ "transform", 0.0f, 40.0f, shutFilters, "PastTheFilterBypass" });
    jumps.push_back ({ "transform", 40.0f, 0.0f, shutFilters, "PastTheFilterBypass" });
    // With color sounding, the dry signal the mix lets in runs through the color filters from when the
    // mix leaves 100 and stops when it is back; at a low transform the two paths carry the same signal.
    const EngineSettings coherentColor { { "color", 100.0f }, { "transform", 5.0f } };
    jumps.push_back ({ "mix", 100.0f, 40.0f, coherentColor, "WithColor" });
    jumps.push_back ({ "mix", 40.0f, 100.0f, coherentColor, "WithColor" });
    jumps.push_back ({ "color", 0.0f, 100.0f, { { "mix", 40.0f } }, "WithDry" });
    jumps.push_back ({ "color", 100.0f, 0.0f, { { "mix", 40.0f } }, "WithDry" });
    // The host's bypass switch, which is not in the parameter table.
    jumps.push_back ({ "bypass", 0.0f, 1.0f });
    jumps.push_back ({ "bypass", 1.0f, 0.0f });
    return jumps;
}
} // namespace

class ParameterJump : public ::testing::TestWithParam<Jump>
{
};

TEST_P (ParameterJump, DoesNotClick)
{
    const auto& jump = GetParam();
    const auto excess = clickExcess (jump);
    EXPECT_LE (excess, 3.0) << jump.id << " " << jump.from << " -> " << jump.to;
    std::printf ("%-14s %9.2f -> %9.2f  excess %+6.1f dB\n", jump.id, static_cast<double> (jump.from),
                 static_cast<double> (jump.to), excess);
}

INSTANTIATE_TEST_SUITE_P (EveryParameter, ParameterJump, ::testing::ValuesIn (everyJump()),
                          [] (const ::testing::TestParamInfo<Jump>& jumpInfo)
                          {
                              return std::string (jumpInfo.param.id) +
                                     (jumpInfo.param.from < jumpInfo.param.to ? "Up" : "Down") +
                                     jumpInfo.param.nameSuffix;
                          });
