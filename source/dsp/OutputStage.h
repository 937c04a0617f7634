#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The second pass of a block: mid/side width on the processed signal, the dry/wet mix, the output
// gain, and the power crossfade back to the untouched input. Every value ramps linearly per sample.
class OutputStage
{
public:
    OutputStage() = default;
    OutputStage (const OutputStage&) = delete;
    OutputStage& operator= (const OutputStage&) = delete;

    // Sets the ramp lengths: 25 ms for mix and gain, 20 ms for power and width.
    void prepare (double sampleRate, int maximumBlockSize);

    // Ends every ramp at its target.
    void reset() noexcept;

    // Block-rate targets; mix in [0, 1], gain linear, power 0 or 1, width factor from 0 (mono) to 2
    // (side doubled).
    void setTargets (float mix, float gain, float power, float widthFactor) noexcept;

    // The dry signal twice: as the mix adds it, kept in phase with the processed signal, and as
    // the power crossfade returns to it, the untouched input. Both may be the same.
    struct Dry
    {
        const float *mixLeft, *mixRight, *inputLeft, *inputRight;
    };

    // Writes outLeft and, when it is not null, outRight. The outputs may alias the dry inputs.
    void process (const float* wetLeft, const float* wetRight, const Dry& dry, float* outLeft,
                  float* outRight, int numSamples) noexcept;

    // Whether the mix adds any dry signal in the next block, which sets its target to nextMix.
    bool addsDry (float nextMix) const noexcept;

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    Smoother mixSmoothed, outputGainSmoothed, powerSmoothed, widthSmoothed;
};
