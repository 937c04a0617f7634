/*
 * Diffuses one stereo frame at a time through four all-pass stages in series, each over its own
 * short delay line, and blends the result with the input. prepare sizes the lines for 30 ms plus a
 * guard and converts the fixed millisecond delays to samples at the rate; before it, process
 * passes frames through.
 */
#include "dsp/DiffuseStage.h"

#include "dsp/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kLineSeconds = 0.03;
constexpr int kLineGuardSamples = 16;
constexpr int kMinimumLineLength = 256;
constexpr int kUnpreparedLength = 8;

// Milliseconds, left then right for each stage; the channels differ so that they decorrelate.
constexpr std::array<float, 2 * DiffuseStage::kNumStages> kDelayMilliseconds { 3.1f, 3.7f, 5.3f,  6.1f,
                                                                               7.9f, 8.9f, 11.7f, 13.1f };

// The later, longer stages cross-feed more, so the decay blurs across the stereo image.
constexpr std::array<float, DiffuseStage::kNumStages> kCrossFeed { 0.015f, 0.015f, 0.035f, 0.035f };

constexpr float kMinimumAllPassGain = 0.18f;
constexpr float kAllPassGainPerAmount = 0.54f;
constexpr float kMaximumWetShare = 0.88f;
} // namespace

void DiffuseStage::prepare (double sampleRate, int)
{
    const auto rate = EngineMath::validSampleRate (sampleRate);
    const auto length = EngineMath::ringLength (kLineSeconds, rate, kLineGuardSamples, kMinimumLineLength);

    for (auto& buffer : diffuserBuffers)
        buffer.setSize (2, length);

    // Bounded so that a read never reaches the frame being written.
    const auto rateAsFloat = static_cast<float> (rate);
    // At 48 kHz, 3.1 ms rounds from 148.8 to 149 samples and 13.1 ms from 628.8 to 629. Each delay
    // lies between 1 and length − 2.
    for (size_t i = 0; i < diffuserDelays.size(); ++i)
        diffuserDelays[i] =
            juce::jlimit (1, length - 2, juce::roundToInt (rateAsFloat * kDelayMilliseconds[i] * 0.001f));

    reset();
}

void DiffuseStage::reset() noexcept
{
    for (auto& buffer : diffuserBuffers)
        buffer.clear();
    diffuserWriteIndices.fill (0);
}

StereoSample DiffuseStage::process (float left, float right, float amount) noexcept
{
    const auto d = EngineMath::clampAmount (amount);
    if (d <= EngineMath::kInaudibleAmount || diffuserBuffers[0].getNumSamples() <= kUnpreparedLength)
        return { left, right };

    // The all-pass gain runs from 0.18 at amount 0 to 0.72 at amount 1.
    const auto g = kMinimumAllPassGain + kAllPassGainPerAmount * d;
    auto l = left;
    auto r = right;

    for (size_t s = 0; s < diffuserBuffers.size(); ++s)
    {
        auto& buffer = diffuserBuffers[s];
        const auto length = buffer.getNumSamples();
        auto* lineLeft = buffer.getWritePointer (0);
        auto* lineRight = buffer.getWritePointer (1);

        // Each channel takes in a little of the other before the stage: 3.5% in the last two
        // stages at amount 1.
        const auto c = kCrossFeed[s] * d;
        const auto xL = l + c * r;
        const auto xR = r + c * l;

        const auto w = diffuserWriteIndices[s];
        const auto readLeft = w - diffuserDelays[2 * s];
        const auto readRight = w - diffuserDelays[2 * s + 1];
        // Since each delay is at most length − 2, adding length once is enough to wrap the read
        // index. The line stores x + g·y, so each stage is a Schroeder all-pass.
        const auto yL = lineLeft[readLeft < 0 ? readLeft + length : readLeft] - g * xL;
        const auto yR = lineRight[readRight < 0 ? readRight + length : readRight] - g * xR;

        lineLeft[w] = xL + g * yL;
        lineRight[w] = xR + g * yR;
        diffuserWriteIndices[s] = w + 1 < length ? w + 1 : 0;

        l = yL;
        r = yR;
    }

    // At amount 1 the output is 88% diffused and 12% input.
    const auto wetShare = kMaximumWetShare * d;
    return { left + wetShare * (l - left), right + wetShare * (r - right) };
}
