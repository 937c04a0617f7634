#pragma once

#include "dsp/StereoSample.h"

#include <array>
#include <juce_audio_basics/juce_audio_basics.h>

// Four stereo Schroeder all-pass stages in series, with different delays per channel and a little
// cross-feed between the channels, mixed with the dry signal. It smears transients into a short,
// dense decay: the all-passes move the signal's energy in time without adding or removing any.
class DiffuseStage
{
public:
    static constexpr int kNumStages = 4;

    DiffuseStage() = default;
    DiffuseStage (const DiffuseStage&) = delete;
    DiffuseStage& operator= (const DiffuseStage&) = delete;

    // Sizes the delay lines, computes the delays for the rate and clears the lines.
    void prepare (double sampleRate, int maximumBlockSize);

    // Clears the delay lines and rewinds their write positions.
    void reset() noexcept;

    // One frame; amount in [0, 1] (clamped, non-finite counts as 0). At 0.00001 or less the frame
    // passes through and the delay lines are left as they are. Unprepared, it passes through.
    StereoSample process (float left, float right, float amount) noexcept;

    // Delays in samples: stage 0 left, stage 0 right, stage 1 left, ... stage 3 right.
    const std::array<int, 2 * kNumStages>& getDelays() const noexcept { return diffuserDelays; }

private:
    // Delays derived from the rate
    std::array<int, 2 * kNumStages> diffuserDelays {};

    // State: one stereo delay line and write position per stage
    std::array<juce::AudioBuffer<float>, kNumStages> diffuserBuffers;
    std::array<int, kNumStages> diffuserWriteIndices {};
};
