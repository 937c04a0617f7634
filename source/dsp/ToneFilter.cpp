#include "dsp/ToneFilter.h"

#include "dsp/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDamping = 1.25f; // 1 / Q for Q = 0.8
constexpr float kLowestCutoff = 20.0f;
// At transform 0 the filters stand fully open.
constexpr float kOpenHighPass = 20.0f;
constexpr float kOpenLowPass = 20000.0f;

// Keeps the cut-off clear of Nyquist, where the tangent blows up.
constexpr double kTopFraction = 0.45;
constexpr double kTopFloor = 80.0;

// Geometric interpolation from `from` to `to`, in the log domain.
float sweep (float from, float to, float amount) noexcept
{
    const auto logFrom = std::log (from);
    return std::exp (logFrom + (std::log (to) - logFrom) * amount);
}
} // namespace

void ToneFilter::reset() noexcept
{
    state.fill (0.0f);
}

void ToneFilter::prepare (double newSampleRate, int) noexcept
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);
}

void ToneFilter::setCutoff (float cutoffHz) noexcept
{
    const auto rate = sampleRate;
    const auto top = static_cast<float> (std::max (kTopFraction * rate, kTopFloor));
    const auto cutoff = std::isfinite (cutoffHz) ? juce::jlimit (kLowestCutoff, top, cutoffHz) : top;

    const auto g = std::tan (juce::MathConstants<float>::pi * cutoff / static_cast<float> (rate));
    k = kDamping;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

ToneCutoffs toneCutoffs (float hpf, float lpf, float transform) noexcept
{
    return { sweep (kOpenHighPass, hpf, transform), sweep (kOpenLowPass, lpf, transform) };
}
