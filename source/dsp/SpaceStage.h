#pragma once

#include <juce_dsp/juce_dsp.h>

// Maps the space amount S (already scaled by transform) and the room size Z, both in [0, 1]
// (clamped, non-finite counts as 0), onto the reverb's controls. Its levels are the balance
// between reverberation and signal; the stage scales them before use.
juce::Reverb::Parameters spaceParameters (float spaceAmount, float spaceSizeUnit) noexcept;

// The framework's stereo reverb over a block. The framework scales the dry level by 2 and the wet
// level by 3, so the stage hands it half of both: the balance stays, and the input passes at
// unity when the amount is 0.
class SpaceStage
{
public:
    SpaceStage();
    SpaceStage (const SpaceStage&) = delete;
    SpaceStage& operator= (const SpaceStage&) = delete;

    // Clears the reverb; its level ramps jump to the last parameters set (or to amount 0).
    void prepare (double sampleRate, int maximumBlockSize);

    // Cuts the reverberation tail.
    void reset() noexcept;

    // Sets the parameters for the block, then processes both channels in place.
    void process (float* left, float* right, int numSamples, float spaceAmount, float spaceSizeUnit) noexcept;

private:
    void applyParameters (float spaceAmount, float spaceSizeUnit) noexcept;

    // The reverb is never disabled; it smooths its own parameter changes over 10 ms.
    juce::dsp::Reverb reverb;
};
