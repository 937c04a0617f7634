#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"
#include "support/ToneSpectrum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const auto kSine = [] (int channel, long long i)
{ return sineAt (i, channel == 0 ? 440.0 : 660.0, 48000.0); };

float maxDifference (const juce::AudioBuffer<float>& buffer, int channel, long long firstSample,
                     const std::function<float (int, long long)>& expected, float gain = 1.0f)
{
    auto worst = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        worst = std::max (
            worst, std::abs (buffer.getSample (channel, i) - expected (channel, firstSample + i) * gain));
    return worst;
}
} // namespace

TEST (Pipeline, PowerOffAndHostBypassReturnTheInputExactlyAfterTheirRamp)
{
    for (const auto* control : { "power", "bypass" })
    {
        ProcessorHarness harness;
        harness.set ("mix", 50.0f);
        harness.set ("output", 6.0f);
        harness.set ("width", 0.0f);
        harness.set (control, control == std::string ("power") ? 0.0f : 1.0f);
        harness.run (2, kSine); // 1024 samples, more than the 960-sample ramp

        const auto start = harness.samplesProcessed;
        const auto block = harness.process (512, kSine);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (maxDifference (block, channel, start, kSine), 0.0f) << control;
    }
}

// The host's bypass is the host's: no state, preset or undo step holds it, and while it is on the
// engine keeps capturing.
TEST (Pipeline, HostBypassStaysOutOfTheStateAndKeepsTheCaptureRunning)
{
    ProcessorHarness harness;
    harness.processor.setCurrentPreset ("Mine", true, false);
    const auto stateBefore = harness.processor.getStateTree();
    harness.processor.beginUndoableEdit ("Edit Orvane");
    harness.set ("bypass", 1.0f);
    harness.processor.endUndoableEdit();
    harness.run (4, kSine);

    EXPECT_FALSE (harness.processor.canUndo());
    EXPECT_EQ (harness.processor.getPresetDisplayName(), "Mine");
    EXPECT_TRUE (harness.processor.getStateTree().isEquivalentTo (stateBefore));
    EXPECT_EQ (harness.processor.getCapturedSamples(), 4 * 512);
    EXPECT_TRUE (harness.processor.isPowerOn()) << "the panel's power is untouched";
}

TEST (Pipeline, DryMixAppliesOnlyTheOutputGain)
{
    struct Case
    {
        float outputDb, expectedGain;
    };
    for (const auto& c : { Case { 0.0f, 1.0f }, Case { 6.0f, std::pow (10.0f, 0.3f) } })
    {
        ProcessorHarness harness;
        harness.set ("mix", 0.0f);
        harness.set ("output", c.outputDb);
        harness.processor.prepareToPlay (48000.0, 512); // starts at the new settings without a ramp

        const auto block = harness.process (512, kSine);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LE (maxDifference (block, channel, 0, kSine, c.expectedGain), 1.0e-6f) << c.outputDb;
    }
}

TEST (Pipeline, OversizedAndEmptyBlocksLeaveTheEngineAlone)
{
    ProcessorHarness harness;
    TestPlayHead playHead;
    playHead.info.setBpm (90.0);
    harness.processor.setPlayHead (&playHead);
    harness.run (1, kSine);
    ASSERT_DOUBLE_EQ (harness.processor.getHostBpm(), 90.0);

    playHead.info.setBpm (140.0);
    harness.process (0, kSine);
    EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 90.0);

    const auto start = harness.samplesProcessed;
    const auto oversized = harness.process (16385, kSine);
    EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 90.0);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (maxDifference (oversized, channel, start, kSine), 0.0f);

    harness.process (16384, kSine);
    EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 140.0) << "16384 samples is always processed";
}

TEST (Pipeline, InvalidOrMissingTempoReadsAs120)
{
    ProcessorHarness harness;
    TestPlayHead playHead;
    harness.processor.setPlayHead (&playHead);

    for (const auto bpm : { 10.0, 401.0, std::nan (""), 1.0e9 })
    {
        playHead.info.setBpm (60.0);
        harness.run (1, kSine);
        playHead.info.setBpm (bpm);
        harness.run (1, kSine);
        EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 120.0) << bpm;
    }

    playHead.info.setBpm (60.0);
    harness.run (1, kSine);
    playHead.hasPosition = false;
    harness.run (1, kSine);
    EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 120.0);

    harness.processor.setPlayHead (nullptr);
    harness.run (1, kSine);
    EXPECT_DOUBLE_EQ (harness.processor.getHostBpm(), 120.0);
}

TEST (Pipeline, NonFiniteInputSamplesEnterAsSilence)
{
    ProcessorHarness harness;
    harness.set ("mix", 0.0f);
    harness.processor.prepareToPlay (48000.0, 512);

    const auto poisoned = [] (int, long long i)
    {
        if (i % 7 == 3)
            return std::numeric_limits<float>::quiet_NaN();
        if (i % 11 == 5)
            return -std::numeric_limits<float>::infinity();
        return 0.25f;
    };
    const auto block = harness.process (512, poisoned);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto input = poisoned (channel, i);
            EXPECT_EQ (block.getSample (channel, i), std::isfinite (input) ? input : 0.0f) << i;
        }
}

TEST (Pipeline, TransformZeroIsTransparentThroughEveryStage)
{
    ProcessorHarness harness;
    for (const auto* id : { "space", "spaceSize", "motion", "diffuse", "color", "feedback" })
        harness.set (id, 85.0f);
    harness.set ("width", 200.0f);
    harness.set ("transform", 0.0f);
    harness.run (20, kSine);

    const auto start = harness.samplesProcessed;
    const auto block = harness.process (512, kSine);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LE (maxDifference (block, channel, start, kSine), 1.0e-6f);
}

// A bright tone through the smooth cloud with color at full: the saturation adds harmonics, and
// none of them fold back into the band as inharmonic tones. The tone enters at -12 dBFS; the
// overlapping grains bring it to about full scale at the saturation.
TEST (Pipeline, FullColorAddsNoInharmonicTones)
{
    const auto tone = ToneSpectrum::onBinFrequency (7000.0, 48000.0);
    const auto input = [tone] (int, long long i) { return sineAt (i, tone, 48000.0, 0.25f); };
    for (const auto color : { 0.0f, 100.0f })
    {
        ProcessorHarness harness;
        harness.set ({ { "transform", 100.0f },
                       { "grainSize", 800.0f },
                       { "smooth", 100.0f },
                       { "density", 6.0f },
                       { "jitter", 0.0f },
                       { "spread", 0.0f },
                       { "position", 0.0f },
                       { "drift", 0.0f },
                       { "reverse", 0.0f },
                       { "space", 0.0f },
                       { "output", -12.0f },
                       { "color", color } });
        harness.run (400, input); // past the first grains' fade in

        std::vector<float> left;
        while (left.size() < static_cast<size_t> (ToneSpectrum::kLength))
        {
            const auto block = harness.process (512, input);
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        }
        const auto energies = ToneSpectrum::measure (left.data(), tone, 48000.0);
        std::printf ("color %3.0f through the cloud: harmonics %6.1f dB, inharmonic %6.1f dB\n",
                     static_cast<double> (color), energies.harmonicsDb, energies.inharmonicDb);
        EXPECT_LE (energies.inharmonicDb, -70.0) << color;
        if (color > 0.0f)
        {
            EXPECT_GT (energies.harmonicsDb, -25.0);
        }
    }
}

// With mix below 100, the dry signal meets the wet one, which still carries most of the input at a
// small transform. Color's filters delay the wet path by 5.5 samples at low frequencies and more
// higher up, and nothing delays the dry one, so the two comb-filter each other: at 48 kHz, transform
// 5, mix 50 and color 100, tones near 4.2 and 12 kHz come out about 22 dB lower than with color 0,
// where the near-linear saturation should leave them as they are.
// Disabled until the dry path is aligned with the color stage's delay.
TEST (Pipeline, ColorKeepsTheDryAndWetPathsAligned)
{
    const auto levelDb = [] (float color, double frequency)
    {
        ProcessorHarness harness;
        harness.set ({ { "transform", 5.0f }, { "mix", 50.0f }, { "color", color } });
        const auto input = [frequency] (int, long long i) { return sineAt (i, frequency, 48000.0, 0.25f); };
        harness.run (40, input);
        auto energy = 0.0;
        for (int block = 0; block < 20; ++block)
        {
            const auto output = harness.process (512, input);
            for (int i = 0; i < 512; ++i)
                energy += static_cast<double> (output.getSample (0, i) * output.getSample (0, i));
        }
        return 10.0 * std::log10 (energy);
    };
    for (auto frequency = 1000.0; frequency <= 12000.0; frequency += 500.0)
        EXPECT_NEAR (levelDb (100.0f, frequency), levelDb (0.0f, frequency), 1.0) << frequency << " Hz";
}
