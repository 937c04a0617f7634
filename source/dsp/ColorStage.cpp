/*
 * Raises each 64-sample chunk of the wet signal to eight times the rate through three halfband
 * stages, blends in a normalised tanh curve there, and brings it back down; a second chain without
 * the curve runs the mix's dry signal through the same filters. process skips, runs or crossfades
 * each chunk, depending on state kept between calls: wetShare, sounding, dryAligned and lastShape.
 * runChunk runs both chains; fadeChunk keeps the unprocessed chunk in clean and blends towards or
 * away from the result one sample at a time. prepare must run before process, so that fadeStep and
 * the fold guards match the rate.
 */
#include "dsp/ColorStage.h"

#include "dsp/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr float kDrivePerAmount = 5.0f;
constexpr float kMinimumNormaliser = 0.001f;
constexpr double kFadeSeconds = 0.005;

// Far beyond any signal, yet far enough from the float limit that the filters' sums cannot overflow.
constexpr float kLargestSample = 1.0e30f;

// Rates from which the fold guard runs, and the band it keeps.
constexpr double kFoldGuardFromRate = 50000.0;
constexpr double kAudioBandTop = 22000.0;

// tanh within 7e-6, four at a time: the [9/8] Padé approximant, which reaches 1 at 6.29 and is
// held there.
inline FloatLanes saturate (FloatLanes x) noexcept
{
    // Clamping at 6.5 keeps the polynomials bounded; the ratio reaches 1 before that, so the final
    // clamp holds larger inputs at exactly ±1.
    x = clampLanes (x, 6.5f);
    const auto t = x * x;
    const auto p =
        1.0f + t * (0.137254902f + t * (0.00392156863f + t * (2.87294405e-5f + t * 2.90196369e-8f)));
    const auto q =
        1.0f + t * (0.470588235f + t * (0.0274509804f + t * (4.02212167e-4f + t * 1.30588366e-6f)));
    return clampLanes (x * p / q, 1.0f);
}
} // namespace

ColorShape colorShape (float amount) noexcept
{
    ColorShape shape;
    shape.amount = EngineMath::clampAmount (amount);
    shape.active = shape.amount > EngineMath::kInaudibleAmount;
    // drive runs from 1 at amount 0 to 6 at amount 1, and norm is 1 / tanh (drive), so a
    // full-scale sample of 1 comes out as norm × tanh (drive) = 1.
    shape.drive = 1.0f + kDrivePerAmount * shape.amount;
    shape.norm = 1.0f / std::max (std::tanh (shape.drive), kMinimumNormaliser);
    return shape;
}

void ColorStage::BiquadCascade::reset() noexcept
{
    for (auto& section : sections)
        section.s1 = section.s2 = 0.0f;
}

// Transposed direct form II. Each section runs over the whole span before the next one, and s1 and
// s2 carry its state between calls. A cascade with count 0, as below 50 kHz, leaves the samples as
// they are.
void ColorStage::BiquadCascade::process (float* samples, int length) noexcept
{
    for (int s = 0; s < count; ++s)
    {
        auto& section = sections[static_cast<size_t> (s)];
        for (int i = 0; i < length; ++i)
        {
            const auto x = samples[i];
            const auto y = section.b0 * x + section.s1;
            section.s1 = section.b1 * x - section.a1 * y + section.s2;
            section.s2 = section.b2 * x - section.a2 * y;
            samples[i] = y;
        }
    }
}

void ColorStage::Chain::reset() noexcept
{
    upFirst.reset();
    upSecond.reset();
    upThird.reset();
    downThird.reset();
    downSecond.reset();
    downFirst.reset();
    for (auto& guard : foldGuards)
        guard.reset();
}

void ColorStage::prepare (double sampleRate)
{
    const auto rate = EngineMath::validSampleRate (sampleRate);
    // wetShare moves by this much per sample: at 48 kHz, 0.005 × 48000 = 240 samples, so 1/240.
    // The floor of one sample makes a very low rate fade in a single step.
    fadeStep = 1.0f / static_cast<float> (std::max (1.0, std::round (kFadeSeconds * rate)));

    BiquadCascade guard;
    // At 96 kHz the guard runs at 192 kHz with its cutoff at 0.5 × (22000 + 48000) = 35 kHz and a
    // normalised transition of (48000 − 22000) / 192000 ≈ 0.135, 0.01 dB of passband ripple and a
    // 90 dB stopband.
    if (rate > kFoldGuardFromRate)
    {
        const auto raisedRate = 2.0 * rate;
        const auto stopFrom = 0.5 * rate;
        const auto designed = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderEllipticMethod (
            static_cast<float> (0.5 * (kAudioBandTop + stopFrom)), raisedRate,
            static_cast<float> ((stopFrom - kAudioBandTop) / raisedRate), -0.01f, -90.0f);
        jassert (designed.size() <= kMaximumSections);
        // Sections beyond eight are dropped. A first-order section has three raw coefficients (b0,
        // b1, a1) and is stored with b2 and a2 at zero.
        for (auto* coefficients : designed)
        {
            if (guard.count == kMaximumSections)
                break;
            const auto* c = coefficients->getRawCoefficients();
            auto& section = guard.sections[static_cast<size_t> (guard.count++)];
            if (coefficients->coefficients.size() == 5)
                section = { c[0], c[1], c[2], c[3], c[4] };
            else
                section = { c[0], c[1], 0.0f, c[2], 0.0f };
        }
    }
    // Each chain and channel gets its own copy of the cascade, since the sections hold state.
    saturating.foldGuards = aligningDry.foldGuards = { guard, guard };
    // Together with the filter state, the fade is cleared, so the stage starts silent and inactive
    // at the new rate.
    reset();
}

void ColorStage::reset() noexcept
{
    saturating.reset();
    aligningDry.reset();
    dryAligned = false;
    wetShare = 0.0f;
    sounding = false;
}

void ColorStage::process (float* left, float* right, float* dryLeft, float* dryRight, int count,
                          const ColorShape& shape) noexcept
{
    // Inactive and fully faded out: nothing runs. The filters keep stale state until the next fade
    // in resets saturating and the next dry signal resets aligningDry.
    if (! shape.active && ! sounding)
        return;

    if (shape.active)
    {
        if (! sounding)
        {
            // Saturation starts from silent filters, hidden by the fade in.
            saturating.reset();
            sounding = true;
        }
        // lastShape keeps the last active shape, so a fade out goes on saturating with it after
        // the amount has dropped.
        lastShape = shape;
    }

    const auto withDry = dryLeft != nullptr && dryRight != nullptr;
    // The dry signal's filters start from silence too: under the fade in, or while the mix starts to
    // let the dry signal in from none.
    if (withDry && ! dryAligned)
        aligningDry.reset();
    // A call without a dry signal breaks the alignment, so the next call that has one starts
    // aligningDry from silence.
    dryAligned = withDry;

    // The loop stops once a fade out ends within a block, and the chunks after it stay clean.
    // Example: 256 samples run as four chunks of 64.
    for (int start = 0; start < count && sounding; start += kChunk)
    {
        const auto length = std::min (kChunk, count - start);
        auto* chunkDryLeft = withDry ? dryLeft + start : nullptr;
        auto* chunkDryRight = withDry ? dryRight + start : nullptr;
        // Only when active and fully saturated can the crossfade be skipped; the tail after the
        // shape goes inactive always crossfades.
        if (shape.active && wetShare >= 1.0f)
            runChunk (left + start, right + start, chunkDryLeft, chunkDryRight, length);
        else
            fadeChunk (left + start, right + start, chunkDryLeft, chunkDryRight, length, shape.active);
    }
    // The fade out is over, so the dry chain's state is stale and must restart from silence.
    if (! sounding)
        dryAligned = false;
}

void ColorStage::runChunk (float* left, float* right, float* dryLeft, float* dryRight, int count) noexcept
{
    runChain (saturating, left, right, count, &lastShape);
    if (dryLeft != nullptr)
        runChain (aligningDry, dryLeft, dryRight, count, nullptr);
}

void ColorStage::fadeChunk (float* left, float* right, float* dryLeft, float* dryRight, int count,
                            bool towardsSaturated) noexcept
{
    const auto withDry = dryLeft != nullptr;
    // The clean copies hold the chunk as it came in, for the blend below; clean holds one chunk
    // per signal, which is why process never passes more than kChunk.
    std::copy (left, left + count, clean[0].begin());
    std::copy (right, right + count, clean[1].begin());
    if (withDry)
    {
        std::copy (dryLeft, dryLeft + count, clean[2].begin());
        std::copy (dryRight, dryRight + count, clean[3].begin());
    }
    runChunk (left, right, dryLeft, dryRight, count);

    const auto blend = [] (float& sample, float before, float share)
    { sample = before + (sample - before) * share; };
    for (int i = 0; i < count; ++i)
    {
        // wetShare moves before each sample is blended, so the first sample of a fade in already
        // carries one step of saturated signal (1/240 at 48 kHz).
        wetShare =
            towardsSaturated ? std::min (1.0f, wetShare + fadeStep) : std::max (0.0f, wetShare - fadeStep);
        const auto index = static_cast<size_t> (i);
        blend (left[i], clean[0][index], wetShare);
        blend (right[i], clean[1][index], wetShare);
        if (withDry)
        {
            // The dry signal is blended with the same share as the wet, so during a fade their
            // delays move together.
            blend (dryLeft[i], clean[2][index], wetShare);
            blend (dryRight[i], clean[3][index], wetShare);
        }
    }
    // Only a fade out that reaches 0 silences the stage; a fade in stopped short keeps sounding.
    if (! towardsSaturated && wetShare <= 0.0f)
        sounding = false;
}

// Scratch alternates between lowered and raised: the chunk sits in raised at twice and eight times
// the rate and in lowered at the base and four times the rate, so 64 samples become 512 at the
// top. On the way down, the fold guard runs at twice the rate before the last halfband.
void ColorStage::runChain (Chain& chain, float* left, float* right, int count,
                           const ColorShape* curve) noexcept
{
    // A non-finite sample, or one whose sums overflow, would stay in the filters for good.
    const auto bounded = [] (float x)
    { return std::isfinite (x) ? std::clamp (x, -kLargestSample, kLargestSample) : 0.0f; };
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<size_t> (i);
        lowered.left[index] = bounded (left[i]);
        lowered.right[index] = bounded (right[i]);
    }

    chain.upFirst.upsample (lowered.left.data(), lowered.right.data(), count, raised.left.data(),
                            raised.right.data());
    chain.upSecond.upsample (raised.left.data(), raised.right.data(), 2 * count, lowered.left.data(),
                             lowered.right.data());
    chain.upThird.upsample (lowered.left.data(), lowered.right.data(), 4 * count, raised.left.data(),
                            raised.right.data());

    if (curve != nullptr)
    {
        const auto drive = curve->drive;
        const auto norm = curve->norm;
        const auto saturatedShare = kColorMaximumSaturatedShare * curve->amount;
        for (auto* samples : { raised.left.data(), raised.right.data() })
            for (int i = 0; i < kOversampling * count; i += 4)
            {
                const auto x = loadLanes (samples + i);
                // Example: at amount 0.5, drive is 3.5, norm ≈ 1.002 and the share 0.41; x = 0.5
                // gives 1.002 × tanh (1.75) ≈ 0.943, and 0.5 + (0.943 − 0.5) × 0.41 ≈ 0.682.
                storeLanes (samples + i, x + (norm * saturate (drive * x) - x) * saturatedShare);
            }
    }

    chain.downThird.downsample (raised.left.data(), raised.right.data(), 4 * count, lowered.left.data(),
                                lowered.right.data());
    chain.downSecond.downsample (lowered.left.data(), lowered.right.data(), 2 * count, raised.left.data(),
                                 raised.right.data());
    chain.foldGuards[0].process (raised.left.data(), 2 * count);
    chain.foldGuards[1].process (raised.right.data(), 2 * count);
    chain.downFirst.downsample (raised.left.data(), raised.right.data(), count, left, right);
}
