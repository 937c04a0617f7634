#pragma once

#include "dsp/EngineMath.h"

#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>

// The stereo ring that records the input, plus a saturated share of the grain output, for the
// grains to read from. It always holds eight seconds whatever capture length the user chose, so
// changing that length never allocates.
class CaptureBuffer
{
public:
    static constexpr double kCaptureSeconds = 8.0;
    static constexpr int kGuardFrames = 16;
    static constexpr int kMinimumLength = 2048;
    static constexpr int kUnusableLength = 8;
    static constexpr float kSampleLimit = 4.0f;

    static constexpr float kFeedbackDrive = 0.72f;

    CaptureBuffer() = default;
    CaptureBuffer (const CaptureBuffer&) = delete;
    CaptureBuffer& operator= (const CaptureBuffer&) = delete;

    // Sizes the ring for the rate. An unchanged length keeps the memory, the content and the
    // write position; a new length starts from a zero-filled, empty ring.
    void prepare (double sampleRate, int maximumBlockSize);

    // Empties the capture: write index 0, nothing captured. The old frames stay in memory, since
    // clearing megabytes would stall the audio thread; grains read only frames captured since.
    void reset() noexcept;

    // Records one frame: the input plus tanh of the scaled feedback source, clamped to +-4.
    // Callers skip it while the capture is frozen; a ring of 8 frames or less records nothing.
    void write (float inLeft, float inRight, float feedbackLeft, float feedbackRight,
                float feedbackGain) noexcept
    {
        if (! isUsable())
            return;

        const auto withFeedback = [feedbackGain] (float input, float feedback)
        {
            const auto fedBack = feedbackGain > EngineMath::kInaudibleAmount
                                     ? std::tanh (feedback * feedbackGain * kFeedbackDrive)
                                     : 0.0f;
            return juce::jlimit (-kSampleLimit, kSampleLimit, input + fedBack);
        };

        buffer.getWritePointer (0)[writeIndex] = withFeedback (inLeft, feedbackLeft);
        buffer.getWritePointer (1)[writeIndex] = withFeedback (inRight, feedbackRight);

        const auto length = buffer.getNumSamples();
        if (++writeIndex == length)
            writeIndex = 0;

        if (capturedSamples < length)
            ++capturedSamples;
    }

    const juce::AudioBuffer<float>& getBuffer() const noexcept { return buffer; }
    int getLength() const noexcept { return buffer.getNumSamples(); }
    int getWriteIndex() const noexcept { return writeIndex; }

    // A ring of 8 frames or less (one never prepared) records nothing and feeds no grain.
    bool isUsable() const noexcept { return getLength() > kUnusableLength; }

    // Frames written since the last reset, at most the length. Other threads see it through the
    // engine's display feed.
    int getCapturedSamples() const noexcept { return capturedSamples; }

private:
    // State: channel 0 left, channel 1 right
    juce::AudioBuffer<float> buffer;
    int writeIndex = 0;
    int capturedSamples = 0;
};

// Gain of the grain output fed back into the capture, for the feedback amount in [0, 1].
float feedbackGain (float feedbackUnit, float transform) noexcept;

// The captured length shown to the user: the capture length setting (1 to 8 s) or the material
// captured so far, whichever is shorter.
float capturedSecondsForDisplay (int capturedSamples, double sampleRate, float captureSeconds) noexcept;
