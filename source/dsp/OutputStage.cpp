/*
 * Produces the final output one sample at a time: the processed stereo pair is re-spread in
 * mid/side by the width factor, mixed against the in-phase dry signal, scaled by the output gain,
 * then crossfaded with the untouched input by the power value. prepare sets the ramp lengths,
 * setTargets gives each block's targets, and process advances every ramp by one step per sample it
 * writes. reset ends each ramp at the value it was heading to.
 */
#include "dsp/OutputStage.h"

#include <cmath>

void OutputStage::prepare (double sampleRate, int)
{
    // At 48 kHz this is 1200 samples for mix and gain; power and width below take 960.
    mixSmoothed.reset (static_cast<int> (std::floor (0.025 * sampleRate)));
    outputGainSmoothed.reset (static_cast<int> (std::floor (0.025 * sampleRate)));
    powerSmoothed.reset (static_cast<int> (std::floor (0.02 * sampleRate)));
    widthSmoothed.reset (static_cast<int> (std::floor (0.02 * sampleRate)));
}

void OutputStage::reset() noexcept
{
    mixSmoothed.setCurrentAndTargetValue (mixSmoothed.getTargetValue());
    outputGainSmoothed.setCurrentAndTargetValue (outputGainSmoothed.getTargetValue());
    powerSmoothed.setCurrentAndTargetValue (powerSmoothed.getTargetValue());
    widthSmoothed.setCurrentAndTargetValue (widthSmoothed.getTargetValue());
}

void OutputStage::setTargets (float mix, float gain, float power, float widthFactor) noexcept
{
    widthSmoothed.setTargetValue (widthFactor);
    mixSmoothed.setTargetValue (mix);
    outputGainSmoothed.setTargetValue (gain);
    powerSmoothed.setTargetValue (power);
}

bool OutputStage::addsDry (float nextMix) const noexcept
{
    // Also true while the ramp still sits below 1, so a mix rising from 0.8 to 1 still adds dry in
    // this block.
    return nextMix < 1.0f || mixSmoothed.getCurrentValue() < 1.0f;
}

void OutputStage::process (const float* wetLeft, const float* wetRight, const Dry& dry, float* outLeft,
                           float* outRight, int numSamples) noexcept
{
    const auto run = [=] (auto&& nextMix, auto&& nextGain, auto&& nextPower, auto&& nextWidth)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto dL = dry.inputLeft[i];
            const auto dR = dry.inputRight[i];
            const auto mL = dry.mixLeft[i];
            const auto mR = dry.mixRight[i];
            const auto mid = (wetLeft[i] + wetRight[i]) * 0.5f;
            const auto side = (wetLeft[i] - wetRight[i]) * 0.5f * nextWidth();

            const auto mix = nextMix();
            const auto gain = nextGain();
            const auto power = nextPower();

            // With power 1, mix 1 and gain 1 this gives mid + side, which is wetLeft; with power 0
            // it gives dL whatever the other values are.
            outLeft[i] = dL + power * ((mL + mix * (mid + side - mL)) * gain - dL);
            if (outRight != nullptr)
                outRight[i] = dR + power * ((mR + mix * (mid - side - mR)) * gain - dR);
        }
    };

    // Outside a ramp each smoother returns its target for every sample, so the block can take the
    // targets as constants and leave out the per-sample steps.
    if (mixSmoothed.isSmoothing() || outputGainSmoothed.isSmoothing() || powerSmoothed.isSmoothing() ||
        widthSmoothed.isSmoothing())
    {
        // Each smoother is stepped exactly once per sample, so all four ramps stay in step through
        // the block.
        run ([this] { return mixSmoothed.getNextValue(); },
             [this] { return outputGainSmoothed.getNextValue(); },
             [this] { return powerSmoothed.getNextValue(); },
             [this] { return widthSmoothed.getNextValue(); });
        return;
    }

    const auto mix = mixSmoothed.getTargetValue();
    const auto gain = outputGainSmoothed.getTargetValue();
    const auto power = powerSmoothed.getTargetValue();
    const auto width = widthSmoothed.getTargetValue();
    run ([mix] { return mix; }, [gain] { return gain; }, [power] { return power; },
         [width] { return width; });
}
