#pragma once

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

// Numeric rules shared by every engine stage.
namespace EngineMath
{
inline constexpr double kFallbackSampleRate = 44100.0;
inline constexpr double kFallbackTempo = 120.0;

// An amount at or below this is inaudible: the stage it drives is left out.
inline constexpr float kInaudibleAmount = 0.00001f;

// Phases are doubles, but are advanced and wrapped with the single-precision value of 2 pi.
inline constexpr double kPhaseTwoPi = static_cast<double> (juce::MathConstants<float>::twoPi);

inline double validSampleRate (double rate) noexcept
{
    return std::isfinite (rate) && rate > 1.0 ? rate : kFallbackSampleRate;
}

// Tempos from 20 to 400 BPM are taken as the host gives them; any other counts as 120 for timing.
inline bool isUsableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm >= 20.0 && bpm <= 400.0;
}

inline double validTempo (double bpm) noexcept
{
    return isUsableTempo (bpm) ? bpm : kFallbackTempo;
}

// A stage amount limited to [0, 1]; anything non-finite counts as 0.
inline float clampAmount (float amount) noexcept
{
    return std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : 0.0f;
}

// A percent parameter as an amount in [0, 1].
inline float unitValue (float percent) noexcept
{
    return clampAmount (percent * 0.01f);
}

// Frames of a ring buffer holding `seconds` at `rate` plus guard frames, never fewer than minimumLength.
inline int ringLength (double seconds, double rate, int guardFrames, int minimumLength) noexcept
{
    return std::max (static_cast<int> (std::ceil (seconds * rate)) + guardFrames, minimumLength);
}

// Advances a phase in [0, 2 pi) by an increment smaller than 2 pi.
inline double advancePhase (double phase, double increment) noexcept
{
    phase += increment;
    return phase >= kPhaseTwoPi ? phase - kPhaseTwoPi : phase;
}
} // namespace EngineMath
