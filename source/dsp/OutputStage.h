#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The second pass of a block: mid/side width on the processed signal, the dry/wet mix, the output
// gain, and the power crossfade back to the untouched input. Mix, gain and power ramp linearly
// per sample; the width factor is constant for a block.
class OutputStage
{
public:
    OutputStage() = default;
    OutputStage (const OutputStage&) = delete;
    OutputStage& operator= (const OutputStage&) = delete;

    // Sets the ramp lengths: 25 ms for mix and gain, 20 ms for power.
    void prepare (double sampleRate, int maximumBlockSize);

    // Ends every ramp at its target.
    void reset() noexcept;

    // Block-rate targets; mix in [0, 1], gain linear, power 0 or 1.
    void setTargets (float mix, float gain, float power) noexcept;

    // Writes outLeft and, when it is not null, outRight. The outputs may alias the dry inputs.
    void process (const float* wetLeft, const float* wetRight, const float* dryLeft, const float* dryRight,
                  float* outLeft, float* outRight, int numSamples, float widthFactor) noexcept;

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    Smoother mixSmoothed, outputGainSmoothed, powerSmoothed;
};
