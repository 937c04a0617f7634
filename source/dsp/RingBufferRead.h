#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Folds a position more than one length outside [0, length), a non-finite position or an empty
// length the slow way, with fmod; wrapPosition handles everything else without a division.
double wrapDistantPosition (double position, int length) noexcept;

// Folds a position into [0, length); non-finite positions and empty lengths give 0.
inline double wrapPosition (double position, int length) noexcept
{
    // Within one length of the range fmod is exact and returns the position itself, so these two
    // cases give the same bits as the general fold.
    const auto span = static_cast<double> (length);
    if (position >= 0.0 && position < span)
        return position;
    if (position < 0.0 && position > -span)
    {
        const auto wrapped = position + span;
        return wrapped >= span ? 0.0 : wrapped;
    }
    return wrapDistantPosition (position, length);
}

// Linear interpolation of a ring of `length` samples (at least 2) at a fractional position, which is
// taken modulo the length.
inline float readInterpolated (const float* samples, int length, double position) noexcept
{
    jassert (length > 1);
    const auto wrapped = wrapPosition (position, length);
    // The wrapped position is never negative, so truncation is its floor.
    const auto index = static_cast<int> (wrapped);
    const auto fraction = static_cast<float> (wrapped - index);
    const auto next = index + 1 < length ? index + 1 : 0;
    return samples[index] + (samples[next] - samples[index]) * fraction;
}
