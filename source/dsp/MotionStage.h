#pragma once

#include "dsp/EngineMath.h"
#include "dsp/StereoSample.h"

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo chorus: an 80 ms delay line read at a sinusoidally swept delay, the two channels swept
// in opposite phase, mixed with the dry signal. The line is written on every sample whatever the
// amount, so raising the amount plays recent audio rather than silence.
class MotionStage
{
public:
    MotionStage() = default;
    MotionStage (const MotionStage&) = delete;
    MotionStage& operator= (const MotionStage&) = delete;

    // Sizes the delay line for the rate and clears it.
    void prepare (double sampleRate, int maximumBlockSize);

    // Clears the delay line and restarts the sweep at phase 0.
    void reset() noexcept;

    // One frame; amount in [0, 1] (clamped, non-finite counts as 0). Unprepared, it passes through.
    StereoSample process (float left, float right, float amount) noexcept;

    // Frames in the delay line; 0 before preparation.
    int getBufferLength() const noexcept { return motionBuffer.getNumSamples(); }

private:
    // Rate-dependent parameters; the centre delay is in samples
    double sampleRate = EngineMath::kFallbackSampleRate;
    double centreDelay = 0.0;

    // State
    juce::AudioBuffer<float> motionBuffer;
    int motionWriteIndex = 0;
    double motionPhase = 0.0;
};
