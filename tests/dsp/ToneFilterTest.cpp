/*
 * Tests ToneFilter, a per-channel two-pole low-pass or high-pass filter, together with
 * toneCutoffs, which turns the hpf and lpf values and a transform amount into the two cut-offs.
 * measuredGainDb measures steady-state gain by correlating the output with a sine and a cosine.
 * filtered runs a fixed noise buffer through the filter, starting from reset. The tests cover the
 * cut-off sweep, the shape of the response, the clamping of cut-offs, per-channel state, behaviour
 * before any cut-off is set, and the muting of non-finite output.
 */
#include "dsp/ToneFilter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// Steady-state gain in dB of a sine of whole-hertz frequency through the left channel: settle for
// half a second, then correlate over one second, a whole number of cycles.
double measuredGainDb (ToneFilter& filter, double frequency)
{
    filter.reset();
    // The filter settles for 24000 samples and is then measured over 48000. A whole-hertz
    // frequency fits a whole number of cycles into one second, so the products of sine and cosine
    // sum to zero.
    const auto settle = static_cast<int> (kRate / 2);
    const auto measure = static_cast<int> (kRate);
    double sine = 0.0, cosine = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * i / kRate;
        const auto output =
            static_cast<double> (filter.processSample (0, static_cast<float> (std::sin (phase))));
        if (i >= settle)
        {
            sine += output * std::sin (phase);
            cosine += output * std::cos (phase);
        }
    }
    // For an output A·sin(phase + φ), the sums come to about N·A/2·cos φ and N·A/2·sin φ. 2/N
    // times their magnitude therefore recovers A whatever the phase shift, and A = 1 reads as 0
    // dB.
    return 20.0 * std::log10 (2.0 / measure * std::sqrt (sine * sine + cosine * cosine));
}

std::vector<float> filtered (ToneFilter& filter, const std::vector<float>& input)
{
    filter.reset();
    std::vector<float> output;
    for (const auto sample : input)
        output.push_back (filter.processSample (0, sample));
    return output;
}

std::vector<float> testSignal()
{
    std::vector<float> signal;
    // The fixed seed means both filters in a comparison see identical input, with values in [-1,
    // 1).
    juce::Random random (7);
    for (int i = 0; i < 2048; ++i)
        signal.push_back (random.nextFloat() * 2.0f - 1.0f);
    return signal;
}
} // namespace

TEST (ToneFilter, CutoffsSweepGeometricallyWithTransform)
{
    struct Case
    {
        float hpf, lpf, transform, highPass, lowPass, tolerance;
    };
    // The transform sweeps each cut-off geometrically from its open end. At 0.5 the high-pass sits
    // at √(20 × 500) = 100 Hz and the low-pass at √(20000 × 2000) ≈ 6324.555 Hz. At 0 both sit at
    // 20 Hz and 20 kHz, and at 1 they sit at the given values. In the last case the values stay as
    // given even though they are crossed, with a looser tolerance.
    const Case cases[] = {
        { 500.0f, 2000.0f, 0.5f, 100.0f, 6324.555f, 0.01f },
        { 500.0f, 2000.0f, 0.0f, 20.0f, 20000.0f, 0.01f },
        { 500.0f, 2000.0f, 1.0f, 500.0f, 2000.0f, 0.01f },
        { 5000.0f, 400.0f, 1.0f, 5000.0f, 400.0f, 0.05f },
    };
    for (const auto& c : cases)
    {
        const auto cutoffs = toneCutoffs (c.hpf, c.lpf, c.transform);
        EXPECT_NEAR (cutoffs.highPass, c.highPass, c.tolerance) << c.hpf << " at " << c.transform;
        EXPECT_NEAR (cutoffs.lowPass, c.lowPass, c.tolerance) << c.lpf << " at " << c.transform;
    }
}

TEST (ToneFilter, ResponseIsATwoPoleFilterWithAQualityOfZeroPointEight)
{
    // The bilinear transform of 1 / (s^2 + 1.25 s + 1) and s^2 / (s^2 + 1.25 s + 1), pre-warped so
    // that the cut-off lands exactly: 0.8 (-1.94 dB) there, then 12 dB per octave.
    const auto expectedDb = [] (ToneFilter::Type type, double cutoff, double frequency)
    {
        // omega is the pre-warped frequency relative to the cut-off, and it equals exactly 1 at
        // the cut-off.
        const auto omega = std::tan (juce::MathConstants<double>::pi * frequency / kRate) /
                           std::tan (juce::MathConstants<double>::pi * cutoff / kRate);
        // At omega 1 the magnitude of the denominator is 1.25, so the gain is 1/1.25 = 0.8, or
        // -1.94 dB. The 1.25 is 1/Q for Q = 0.8.
        const auto denominator = std::hypot (1.0 - omega * omega, 1.25 * omega);
        const auto numerator = type == ToneFilter::Type::lowPass ? 1.0 : omega * omega;
        return 20.0 * std::log10 (numerator / denominator);
    };

    struct Case
    {
        ToneFilter::Type type;
        float cutoff;
        std::vector<double> frequencies;
    };
    const Case cases[] = {
        { ToneFilter::Type::lowPass, 200.0f, { 50.0, 100.0, 200.0, 400.0, 800.0, 1600.0 } },
        { ToneFilter::Type::lowPass, 6000.0f, { 3000.0, 6000.0, 12000.0, 18000.0 } },
        { ToneFilter::Type::highPass, 1600.0f, { 100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 6400.0 } },
    };
    for (const auto& c : cases)
    {
        ToneFilter filter (c.type);
        filter.prepare (kRate, 512);
        filter.setCutoff (c.cutoff);
        for (const auto frequency : c.frequencies)
            EXPECT_NEAR (measuredGainDb (filter, frequency),
                         expectedDb (c.type, static_cast<double> (c.cutoff), frequency), 0.05)
                << c.cutoff << " Hz filter at " << frequency << " Hz";
    }

    // Read directly: about -2 dB at the cut-off, and two poles' worth of slope further out.
    ToneFilter lowPass (ToneFilter::Type::lowPass), highPass (ToneFilter::Type::highPass);
    lowPass.prepare (kRate, 512);
    lowPass.setCutoff (200.0f);
    highPass.prepare (kRate, 512);
    highPass.setCutoff (1600.0f);
    EXPECT_NEAR (measuredGainDb (lowPass, 200.0), -1.94, 0.05);
    EXPECT_NEAR (measuredGainDb (highPass, 1600.0), -1.94, 0.05);
    // 800 and 1600 Hz lie well above the 200 Hz cut-off, so one octave there must drop about 12
    // dB.
    EXPECT_NEAR (measuredGainDb (lowPass, 800.0) - measuredGainDb (lowPass, 1600.0), 12.0, 0.5);
    EXPECT_NEAR (measuredGainDb (highPass, 200.0) - measuredGainDb (highPass, 100.0), 12.0, 0.5);
}

TEST (ToneFilter, CutoffIsLimitedBelowNyquist)
{
    struct Case
    {
        const char* name;
        float requested, equivalent;
        double rate;
    };
    // The top of the range is 0.45 × 44100 = 19845 Hz, and infinite or NaN cut-offs also land
    // there. The bottom is 20 Hz. At a 150 Hz rate, 0.45 × 150 = 67.5, but the top is held at 80
    // Hz. Exactly equal outputs show that both filters ended up with the same cut-off.
    const Case cases[] = {
        { "above 0.45 x 44.1 kHz", 20000.0f, 19845.0f, 44100.0 },
        { "infinite", std::numeric_limits<float>::infinity(), 19845.0f, 44100.0 },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), 19845.0f, 44100.0 },
        { "below 20 Hz", 5.0f, 20.0f, 44100.0 },
        { "top never below 80 Hz", 1000.0f, 80.0f, 150.0 },
    };
    const auto signal = testSignal();
    for (const auto type : { ToneFilter::Type::lowPass, ToneFilter::Type::highPass })
    {
        for (const auto& c : cases)
        {
            ToneFilter requested (type), equivalent (type);
            requested.prepare (c.rate, 512);
            requested.setCutoff (c.requested);
            equivalent.prepare (c.rate, 512);
            equivalent.setCutoff (c.equivalent);
            EXPECT_EQ (filtered (requested, signal), filtered (equivalent, signal)) << c.name;
        }

        // A cut-off just inside the range is not clamped.
        ToneFilter inside (type), top (type);
        inside.prepare (44100.0, 512);
        inside.setCutoff (19800.0f);
        top.prepare (44100.0, 512);
        top.setCutoff (19845.0f);
        // Different outputs show that 19800 Hz was used as given rather than raised or lowered to
        // 19845 Hz.
        EXPECT_NE (filtered (inside, signal), filtered (top, signal));
    }
}

TEST (ToneFilter, ChannelsKeepTheirOwnState)
{
    ToneFilter filter (ToneFilter::Type::lowPass);
    filter.prepare (kRate, 512);
    filter.setCutoff (1000.0f);
    for (int i = 0; i < 64; ++i)
    {
        const auto left = filter.processSample (0, 1.0f);
        // Channel 0 is fed ones while channel 1 is fed zeros, and channel 1 must stay exactly 0,
        // so no state leaks between channels.
        EXPECT_EQ (filter.processSample (1, 0.0f), 0.0f);
        EXPECT_GT (left, 0.0f);
    }

    filter.reset();
    // After reset, channel 0 no longer holds the state built from the ones, so zero input gives
    // zero output.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (filter.processSample (0, 0.0f), 0.0f);
}

TEST (ToneFilter, BeforeTheFirstCutoffTheHighPassIsOpenAndTheLowPassSilent)
{
    ToneFilter highPass (ToneFilter::Type::highPass), lowPass (ToneFilter::Type::lowPass);
    for (const auto sample : testSignal())
    {
        // With no prepare and no setCutoff, the high-pass returns its input unchanged and the
        // low-pass returns 0.
        EXPECT_EQ (highPass.processSample (0, sample), sample);
        EXPECT_EQ (lowPass.processSample (1, sample), 0.0f);
    }
}

TEST (ToneFilter, NonFiniteOutputBecomesSilenceUntilReset)
{
    for (const auto type : { ToneFilter::Type::lowPass, ToneFilter::Type::highPass })
    {
        for (const auto bad :
             { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            ToneFilter filter (type);
            filter.prepare (kRate, 512);
            filter.setCutoff (1000.0f);
            filter.processSample (0, 0.5f);
            EXPECT_EQ (filter.processSample (0, bad), 0.0f);
            // A NaN or infinite input leaves the filter state non-finite, so every later output is
            // forced to 0 until reset clears that state.
            EXPECT_EQ (filter.processSample (0, 0.5f), 0.0f); // the state itself is no longer finite

            filter.reset();
            EXPECT_NE (filter.processSample (0, 0.5f), 0.0f);
        }
    }
}
