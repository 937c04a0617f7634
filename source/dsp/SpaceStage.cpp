#include "dsp/SpaceStage.h"

#include "dsp/EngineMath.h"

#include <algorithm>

namespace
{
constexpr float kMinimumRoomSize = 0.18f;
constexpr float kRoomSizePerSize = 0.8f;
constexpr float kMaximumDamping = 0.58f;
constexpr float kDampingPerSize = 0.26f;
constexpr float kWetPerAmount = 0.78f;
constexpr float kDryCutPerAmount = 0.18f;
constexpr float kMinimumWidth = 0.75f;
constexpr float kWidthPerAmount = 0.25f;

// The framework doubles the dry level (and triples the wet), so halving both keeps their balance
// and brings the untouched signal back to unity.
constexpr float kLevelCompensation = 0.5f;
} // namespace

juce::Reverb::Parameters spaceParameters (float spaceAmount, float spaceSizeUnit) noexcept
{
    const auto s = EngineMath::clampAmount (spaceAmount);
    const auto z = EngineMath::clampAmount (spaceSizeUnit);

    juce::Reverb::Parameters parameters;
    parameters.roomSize = kMinimumRoomSize + kRoomSizePerSize * z;
    parameters.damping = kMaximumDamping - kDampingPerSize * z;
    parameters.wetLevel = kWetPerAmount * s;
    parameters.dryLevel = 1.0f - kDryCutPerAmount * s;
    parameters.width = kMinimumWidth + kWidthPerAmount * s;
    parameters.freezeMode = 0.0f;
    return parameters;
}

// Preparing the framework reverb jumps its ramps to the parameters it holds, so holding the
// amount-0 setting from the start keeps the first block after preparation from fading in from
// the framework's defaults.
SpaceStage::SpaceStage()
{
    applyParameters (0.0f, 0.0f);
}

void SpaceStage::prepare (double sampleRate, int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);
    reverb.prepare ({ EngineMath::validSampleRate (sampleRate),
                      static_cast<juce::uint32> (std::max (maximumBlockSize, 1)), 2 });
    reverb.reset();
}

void SpaceStage::reset() noexcept
{
    reverb.reset();
}

void SpaceStage::process (float* left, float* right, int numSamples, float spaceAmount,
                          float spaceSizeUnit) noexcept
{
    jassert (left != nullptr && right != nullptr && numSamples >= 0);

    applyParameters (spaceAmount, spaceSizeUnit);

    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (numSamples));
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void SpaceStage::applyParameters (float spaceAmount, float spaceSizeUnit) noexcept
{
    auto parameters = spaceParameters (spaceAmount, spaceSizeUnit);
    parameters.wetLevel *= kLevelCompensation;
    parameters.dryLevel *= kLevelCompensation;
    reverb.setParameters (parameters);
}
