#include "dsp/ColorStage.h"
#include "support/ClickMeasure.h"
#include "support/ToneSpectrum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// The saturation curve in double precision: 82 % normalised tanh, 18 % clean at full amount.
double plainCurve (double x, float amount)
{
    const auto shape = colorShape (amount);
    const auto drive = static_cast<double> (shape.drive);
    const auto share = static_cast<double> (kColorMaximumSaturatedShare * shape.amount);
    return x + (std::tanh (drive * x) / std::tanh (drive) - x) * share;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Runs a stereo signal through a fresh stage in blocks of blockSize, the amount given per block.
template <typename Signal, typename AmountAt>
Stereo runStage (double sampleRate, int length, Signal&& signal, AmountAt&& amountAt, int blockSize = 512)
{
    ColorStage stage;
    stage.prepare (sampleRate);
    Stereo out { std::vector<float> (static_cast<size_t> (length)),
                 std::vector<float> (static_cast<size_t> (length)) };
    for (int i = 0; i < length; ++i)
    {
        out.left[static_cast<size_t> (i)] = signal (i);
        out.right[static_cast<size_t> (i)] = -signal (i);
    }
    for (int start = 0; start < length; start += blockSize)
    {
        const auto count = std::min (blockSize, length - start);
        stage.process (out.left.data() + start, out.right.data() + start, nullptr, nullptr, count,
                       colorShape (amountAt (start)));
    }
    return out;
}

float sine (double frequency, double sampleRate, int i, double delay = 0.0)
{
    return static_cast<float> (
        std::sin (2.0 * juce::MathConstants<double>::pi * frequency / sampleRate * (i - delay)));
}
} // namespace

TEST (ColorStage, SteadyInputsSettleOnTheCurve)
{
    // Full scale stays at full scale; half scale at full amount comes out at 0.906.
    EXPECT_NEAR (plainCurve (0.5, 1.0f), 0.906, 0.0005);
    for (const auto rate : { 48000.0, 8000.0, 50001.0, 96000.0, 192000.0, 768000.0 })
        for (const auto amount : { 1.0f, 0.5f, 3.0f })
            for (const auto x : { 1.0f, -1.0f, 0.5f, -0.5f, 0.1f, 0.0f })
            {
                const auto out = runStage (
                    rate, 4096, [x] (int) { return x; }, [amount] (int) { return amount; });
                EXPECT_NEAR (out.left.back(), plainCurve (static_cast<double> (x), amount), 2.0e-5)
                    << x << " at " << amount << ", " << rate;
                EXPECT_NEAR (out.right.back(), plainCurve (-static_cast<double> (x), amount), 2.0e-5)
                    << x << " at " << amount << ", " << rate;
            }
}

TEST (ColorStage, InactiveAmountsAreBitTransparent)
{
    const auto input = [] (int i) { return 0.9f * sine (997.0, 48000.0, i) + (i == 77 ? 3.5f : 0.0f); };
    for (const auto amount : { 0.0f, 0.00001f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity() })
    {
        const auto out = runStage (48000.0, 2048, input, [amount] (int) { return amount; });
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (out.left[static_cast<size_t> (i)], input (i)) << i << " at " << amount;
    }

    // Just above the threshold the stage is heard; once turned off it fades out and is transparent again.
    const auto out =
        runStage (48000.0, 8192, input, [] (int start) { return start < 4096 ? 0.0001f : 0.0f; });
    EXPECT_NE (out.left[1000], input (1000));
    for (int i = 4096 + 240; i < 8192; ++i)
        ASSERT_EQ (out.left[static_cast<size_t> (i)], input (i)) << i;
}

// Inharmonic energy of a full-scale sine through the stage alone: the harmonics the curve adds above
// half the rate must not fold back. At 44.1 kHz, aliases of harmonics inside the filters' transition
// band (22.05 to 24.1 kHz) land above 20 kHz, so the band below 20 kHz is judged there too.
TEST (ColorStage, HarmonicsDoNotFoldBack)
{
    struct Case
    {
        double rate, tone;
        float amount;
        double inharmonicAtMostDb, belowTwentyKilohertzAtMostDb;
    };
    const Case cases[] = {
        { 44100.0, 7000.0, 1.0f, -70.0, -70.0 }, { 48000.0, 7000.0, 1.0f, -70.0, -70.0 },
        { 96000.0, 7000.0, 1.0f, -70.0, -70.0 }, { 44100.0, 7000.0, 0.5f, -70.0, -70.0 },
        { 48000.0, 7000.0, 0.5f, -70.0, -70.0 }, { 96000.0, 7000.0, 0.5f, -70.0, -70.0 },
        { 48000.0, 2500.0, 1.0f, -70.0, -70.0 }, { 96000.0, 2500.0, 1.0f, -70.0, -70.0 },
        { 48000.0, 2500.0, 0.5f, -70.0, -70.0 }, { 96000.0, 2500.0, 0.5f, -70.0, -70.0 },
        { 44100.0, 2500.0, 1.0f, -30.0, -70.0 }, { 44100.0, 2500.0, 0.5f, -45.0, -70.0 },
    };
    constexpr int kSettle = 8192;
    for (const auto& c : cases)
    {
        const auto tone = ToneSpectrum::onBinFrequency (c.tone, c.rate);
        const auto out = runStage (
            c.rate, kSettle + ToneSpectrum::kLength, [&] (int i) { return sine (tone, c.rate, i); },
            [&c] (int) { return c.amount; });
        const auto energies = ToneSpectrum::measure (out.left.data() + kSettle, tone, c.rate, 20000.0);
        std::printf ("color %3.0f, %5.0f Hz at %6.0f Hz: harmonics %6.1f dB, inharmonic %6.1f dB "
                     "(%6.1f dB below 20 kHz)\n",
                     static_cast<double> (c.amount) * 100.0, c.tone, c.rate, energies.harmonicsDb,
                     energies.inharmonicDb, energies.inharmonicBelowDb);
        EXPECT_LT (energies.harmonicsDb, -8.0) << c.tone << " at " << c.rate;
        EXPECT_GT (energies.harmonicsDb, -25.0) << c.tone << " at " << c.rate;
        EXPECT_LE (energies.inharmonicDb, c.inharmonicAtMostDb) << c.tone << " at " << c.rate;
        EXPECT_LE (energies.inharmonicBelowDb, c.belowTwentyKilohertzAtMostDb) << c.tone << " at " << c.rate;
    }
}

// A slow signal comes out on the plain curve, once aligned by the filters' low-frequency delay.
TEST (ColorStage, SlowSignalsFollowThePlainCurve)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        constexpr int kLength = 48000;
        constexpr int kFrom = 8192;
        const auto out = runStage (
            rate, kLength, [rate] (int i) { return sine (100.0, rate, i); }, [] (int) { return 1.0f; });

        // The delay that best aligns the two, to a thousandth of a sample: tenths first, then finer.
        const auto differenceEnergy = [&] (double delay)
        {
            auto energy = 0.0;
            for (int i = kFrom; i < kLength; ++i)
            {
                const auto d = static_cast<double> (out.left[static_cast<size_t> (i)]) -
                               plainCurve (static_cast<double> (sine (100.0, rate, i, delay)), 1.0f);
                energy += d * d;
            }
            return energy;
        };
        auto best = 0.0;
        auto bestEnergy = differenceEnergy (best);
        const auto searchAround = [&] (double from, double to, double step)
        {
            for (auto delay = from; delay <= to; delay += step)
                if (const auto energy = differenceEnergy (delay); energy < bestEnergy)
                {
                    best = delay;
                    bestEnergy = energy;
                }
        };
        searchAround (0.0, 12.0, 0.1);
        searchAround (best - 0.1, best + 0.1, 0.01);
        searchAround (best - 0.01, best + 0.01, 0.001);

        auto signalEnergy = 0.0;
        for (int i = kFrom; i < kLength; ++i)
        {
            const auto sample = static_cast<double> (out.left[static_cast<size_t> (i)]);
            signalEnergy += sample * sample;
        }
        const auto differenceDb = 10.0 * std::log10 (bestEnergy / signalEnergy);
        std::printf ("100 Hz at %6.0f Hz: delay %.3f samples, difference %.1f dB\n", rate, best,
                     differenceDb);
        EXPECT_LT (differenceDb, -60.0) << rate;
        EXPECT_LT (best, 10.0) << rate;
    }
}

TEST (ColorStage, TurningOnAndOffDoesNotClick)
{
    // The engine ramps color, so it turns on and off at the smallest amount heard: there the saturated
    // signal is the clean one delayed by the filters' 4.7 samples, a step a switch would make audible.
    constexpr int kLength = 72000;
    const auto out = runStage (
        48000.0, kLength, [] (int i) { return 0.5f * sine (200.0, 48000.0, i); },
        [] (int start) { return start >= 24000 && start < 48000 ? 0.0001f : 0.0f; }, 480);
    const auto onset = ClickMeasure::excessDb ({ out.left.begin(), out.left.begin() + 46000 },
                                               { out.right.begin(), out.right.begin() + 46000 }, 24000);
    const auto release = ClickMeasure::excessDb (out.left, out.right, 48000);
    EXPECT_LT (onset, 3.0);
    EXPECT_LT (release, 3.0);
}

TEST (ColorStage, NonFiniteSamplesDoNotStickInTheFilters)
{
    const auto out = runStage (
        48000.0, 4096,
        [] (int i)
        {
            if (i == 100)
                return std::numeric_limits<float>::infinity();
            if (i == 101)
                return std::numeric_limits<float>::quiet_NaN();
            return 0.5f * sine (440.0, 48000.0, i);
        },
        [] (int) { return 1.0f; }, 64);
    for (int i = 1024; i < 4096; ++i)
        ASSERT_TRUE (std::isfinite (out.left[static_cast<size_t> (i)])) << i;
    EXPECT_NEAR (
        out.left[4000],
        plainCurve (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0 * 4000.0), 1.0f),
        0.3);
}

// Finite samples near the float limit overflow inside the filters' sums unless they are bounded on
// the way in; the resulting NaN would then stay in the filters as long as the stage sounds.
TEST (ColorStage, HugeFiniteSamplesDoNotStickInTheFilters)
{
    constexpr auto kLargest = std::numeric_limits<float>::max();
    for (const auto huge : { 1.0e30f, kLargest, -kLargest })
    {
        const auto out = runStage (
            48000.0, 4096,
            [huge] (int i)
            {
                if (i >= 100 && i < 110)
                    return i % 2 == 0 ? huge : -huge;
                return 0.5f * sine (440.0, 48000.0, i);
            },
            [] (int) { return 1.0f; }, 64);
        for (int i = 1024; i < 4096; ++i)
            ASSERT_TRUE (std::isfinite (out.left[static_cast<size_t> (i)])) << i << " after " << huge;
        EXPECT_NEAR (out.left[4000],
                     plainCurve (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0 *
                                                 (4000.0 - 5.454)),
                                 1.0f),
                     0.01)
            << huge;
    }
}

// The dry signal a mix adds goes through the same filters as the saturated one: at an amount too
// small to saturate, the two come out the same, from the fade in on, at every frequency.
TEST (ColorStage, DrySignalStaysInPhaseWithTheSaturatedOne)
{
    for (const auto rate : { 44100.0, 96000.0 })
        for (const auto frequency : { 200.0, 4000.0, 15000.0 })
        {
            constexpr int kLength = 8192;
            std::vector<float> left (kLength), right (kLength);
            for (int i = 0; i < kLength; ++i)
                left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] =
                    0.5f * sine (frequency, rate, i);
            auto dryLeft = left;
            auto dryRight = right;

            ColorStage stage;
            stage.prepare (rate);
            for (int start = 0; start < kLength; start += 100)
                stage.process (left.data() + start, right.data() + start, dryLeft.data() + start,
                               dryRight.data() + start, std::min (100, kLength - start),
                               colorShape (0.0001f));

            auto worst = 0.0f;
            for (size_t i = 0; i < static_cast<size_t> (kLength); ++i)
                worst = std::max (worst, std::abs (left[i] - dryLeft[i]));
            EXPECT_LT (worst, 1.0e-4f) << frequency << " Hz at " << rate;
            EXPECT_GT (std::abs (dryLeft[4000] - 0.5f * sine (frequency, rate, 4000)), 1.0e-3f)
                << "the dry signal is delayed with the saturated one";
        }
}
