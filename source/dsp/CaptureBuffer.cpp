/*
 * Sizes and empties the stereo capture ring, and derives two values from outside it: the gain that
 * scales grain output fed back into the ring, and the captured length shown to the user.
 */
#include "dsp/CaptureBuffer.h"

#include "dsp/EngineMath.h"

#include <cmath>

namespace
{
constexpr int kChannels = 2;

constexpr float kFeedbackScale = 0.84f;
} // namespace

void CaptureBuffer::prepare (double sampleRate, int)
{
    const auto rate = EngineMath::validSampleRate (sampleRate);
    // The length comes from the sample rate alone; the block size is ignored.
    const auto length = EngineMath::ringLength (kCaptureSeconds, rate, kGuardFrames, kMinimumLength);

    if (buffer.getNumChannels() == kChannels && buffer.getNumSamples() == length)
        return;

    buffer.setSize (kChannels, length);
    buffer.clear();
    writeIndex = 0;
    capturedSamples = 0;
}

void CaptureBuffer::reset() noexcept
{
    writeIndex = 0;
    capturedSamples = 0;
}

float feedbackGain (float feedbackUnit, float transform) noexcept
{
    // Example: full feedback at full transform gives 1 × 1 × 0.84 = 0.84.
    return feedbackUnit * transform * kFeedbackScale;
}

float capturedSecondsForDisplay (int capturedSamples, double sampleRate, float captureSeconds) noexcept
{
    const auto captured = static_cast<double> (capturedSamples) / EngineMath::validSampleRate (sampleRate);
    // Example: 96000 samples at 48 kHz is 2 s; with a 4 s capture length it shows 2, with 1 s it
    // shows 1.
    return static_cast<float> (std::min (static_cast<double> (captureSeconds), captured));
}
