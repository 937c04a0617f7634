#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Folds a position into [0, length); non-finite positions and empty lengths give 0.
double wrapPosition (double position, int length) noexcept;

// Linear interpolation of one channel of a ring buffer at a fractional position, which is taken
// modulo the buffer length. Empty buffers read as 0; the channel is clamped to those present.
float readInterpolated (const juce::AudioBuffer<float>& buffer, int channel, double position) noexcept;
