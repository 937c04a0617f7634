#include "dsp/MotionStage.h"

#include "dsp/RingBufferRead.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMaximumDelaySeconds = 0.08;
constexpr int kBufferGuardSamples = 16;
constexpr int kMinimumBufferLength = 256;
constexpr int kUnpreparedLength = 8;

constexpr double kCentreDelaySeconds = 0.0105;
constexpr double kDepthSeconds = 0.0055;
constexpr double kRestingRateHz = 0.16;
constexpr double kRateHzPerAmount = 0.7;
constexpr float kMaximumWetShare = 0.6f;

// The right channel is swept half a cycle behind the left, using pi rounded to single precision.
constexpr double kOppositePhase = static_cast<double> (juce::MathConstants<float>::pi);
} // namespace

void MotionStage::prepare (double newSampleRate, int)
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);
    centreDelay = kCentreDelaySeconds * sampleRate;

    const auto length =
        EngineMath::ringLength (kMaximumDelaySeconds, sampleRate, kBufferGuardSamples, kMinimumBufferLength);
    motionBuffer.setSize (2, length);
    reset();
}

void MotionStage::reset() noexcept
{
    motionBuffer.clear();
    motionWriteIndex = 0;
    motionPhase = 0.0;
}

StereoSample MotionStage::process (float left, float right, float amount) noexcept
{
    const auto a = EngineMath::clampAmount (amount);
    const auto length = motionBuffer.getNumSamples();
    if (length <= kUnpreparedLength)
        return { left, right };

    // Without depth a sine times the depth is a zero, which leaves the centre delay as it is, so both
    // channels read at the centre delay and the sines need not be taken.
    const auto depth = kDepthSeconds * static_cast<double> (a) * sampleRate;
    const auto sweepLeft = depth != 0.0 ? std::sin (motionPhase) * depth : 0.0;
    const auto sweepRight = depth != 0.0 ? std::sin (motionPhase + kOppositePhase) * depth : 0.0;

    // Writing through the buffer's pointers keeps it from counting as silent for the next reset.
    auto* lineLeft = motionBuffer.getWritePointer (0);
    auto* lineRight = motionBuffer.getWritePointer (1);
    const auto writePosition = static_cast<double> (motionWriteIndex);
    const auto delayedLeft = readInterpolated (lineLeft, length, writePosition - (sweepLeft + centreDelay));
    const auto delayedRight =
        readInterpolated (lineRight, length, writePosition - (sweepRight + centreDelay));

    lineLeft[motionWriteIndex] = left;
    lineRight[motionWriteIndex] = right;
    motionWriteIndex = motionWriteIndex + 1 < length ? motionWriteIndex + 1 : 0;

    motionPhase =
        EngineMath::advancePhase (motionPhase, (kRestingRateHz + kRateHzPerAmount * static_cast<double> (a)) *
                                                   EngineMath::kPhaseTwoPi / sampleRate);

    const auto wetShare = kMaximumWetShare * a;
    return { (1.0f - wetShare) * left + wetShare * delayedLeft,
             (1.0f - wetShare) * right + wetShare * delayedRight };
}
