#pragma once

#include "dsp/EngineMath.h"

#include <array>
#include <cmath>
#include <juce_core/juce_core.h>

// A two-pole trapezoidal state-variable filter with a quality factor of 0.8 (about 0.2 dB of
// resonance), running both channels of a stereo signal on one set of coefficients.
class ToneFilter
{
public:
    enum class Type
    {
        highPass,
        lowPass
    };

    explicit ToneFilter (Type filterType) noexcept
        : type (filterType)
    {
    }
    ToneFilter (const ToneFilter&) = delete;
    ToneFilter& operator= (const ToneFilter&) = delete;

    // Takes the rate the cut-offs are set for; a non-finite one or one not above 1 counts as 44.1 kHz.
    void prepare (double sampleRate, int maximumBlockSize) noexcept;

    // Zeroes both channels' states; the coefficients stay.
    void reset() noexcept;

    // Cut-offs are limited to [20 Hz, max(0.45 x rate, 80 Hz)]; a non-finite one takes the top.
    void setCutoff (float cutoffHz) noexcept;

    // Channel 0 is left, 1 right. A non-finite result comes out as 0.
    float processSample (int channel, float input) noexcept
    {
        jassert (channel == 0 || channel == 1);
        auto& ic1eq = state[static_cast<size_t> (channel * 2)];
        auto& ic2eq = state[static_cast<size_t> (channel * 2 + 1)];

        const auto d = input - ic2eq;
        const auto band = a1 * ic1eq + a2 * d;
        const auto low = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0f * band - ic1eq;
        ic2eq = 2.0f * low - ic2eq;

        const auto output = type == Type::highPass ? input - k * band - low : low;
        return std::isfinite (output) ? output : 0.0f;
    }

private:
    Type type;
    double sampleRate = EngineMath::kFallbackSampleRate;

    // Coefficients, shared by both channels; until the first cut-off is set the high-pass passes
    // its input through and the low-pass is silent.
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f, k = 1.25f;

    // State: left ic1eq, left ic2eq, right ic1eq, right ic2eq
    std::array<float, 4> state {};
};

// The filters' cut-offs for a block: from 20 Hz and 20 kHz at transform 0, moving geometrically
// to the high-pass (20 to 5000 Hz) and low-pass (400 to 20000 Hz) settings at transform 1.
struct ToneCutoffs
{
    float highPass;
    float lowPass;
};

ToneCutoffs toneCutoffs (float hpf, float lpf, float transform) noexcept;
