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

void MotionStage::prepare (double newSampleRate)
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);
    centreDelay = kCentreDelaySeconds * sampleRate;

    const auto length =
        std::max (static_cast<int> (std::ceil (kMaximumDelaySeconds * sampleRate)) + kBufferGuardSamples,
                  kMinimumBufferLength);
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

    const auto depth = kDepthSeconds * static_cast<double> (a) * sampleRate;
    const auto writePosition = static_cast<double> (motionWriteIndex);
    const auto delayedLeft =
        readInterpolated (motionBuffer, 0, writePosition - (std::sin (motionPhase) * depth + centreDelay));
    const auto delayedRight = readInterpolated (
        motionBuffer, 1, writePosition - (std::sin (motionPhase + kOppositePhase) * depth + centreDelay));

    motionBuffer.setSample (0, motionWriteIndex, left);
    motionBuffer.setSample (1, motionWriteIndex, right);
    motionWriteIndex = motionWriteIndex + 1 < length ? motionWriteIndex + 1 : 0;

    motionPhase =
        EngineMath::advancePhase (motionPhase, (kRestingRateHz + kRateHzPerAmount * static_cast<double> (a)) *
                                                   EngineMath::kPhaseTwoPi / sampleRate);

    const auto wetShare = kMaximumWetShare * a;
    return { (1.0f - wetShare) * left + wetShare * delayedLeft,
             (1.0f - wetShare) * right + wetShare * delayedRight };
}
