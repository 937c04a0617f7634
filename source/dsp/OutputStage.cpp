#include "dsp/OutputStage.h"

#include <cmath>

void OutputStage::prepare (double sampleRate, int)
{
    mixSmoothed.reset (static_cast<int> (std::floor (0.025 * sampleRate)));
    outputGainSmoothed.reset (static_cast<int> (std::floor (0.025 * sampleRate)));
    powerSmoothed.reset (static_cast<int> (std::floor (0.02 * sampleRate)));
}

void OutputStage::reset() noexcept
{
    mixSmoothed.setCurrentAndTargetValue (mixSmoothed.getTargetValue());
    outputGainSmoothed.setCurrentAndTargetValue (outputGainSmoothed.getTargetValue());
    powerSmoothed.setCurrentAndTargetValue (powerSmoothed.getTargetValue());
}

void OutputStage::setTargets (float mix, float gain, float power) noexcept
{
    mixSmoothed.setTargetValue (mix);
    outputGainSmoothed.setTargetValue (gain);
    powerSmoothed.setTargetValue (power);
}

void OutputStage::process (const float* wetLeft, const float* wetRight, const float* dryLeft,
                           const float* dryRight, float* outLeft, float* outRight, int numSamples,
                           float widthFactor) noexcept
{
    const auto run = [=] (auto&& nextMix, auto&& nextGain, auto&& nextPower)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto dL = dryLeft[i];
            const auto dR = dryRight[i];
            const auto mid = (wetLeft[i] + wetRight[i]) * 0.5f;
            const auto side = (wetLeft[i] - wetRight[i]) * 0.5f * widthFactor;

            const auto mix = nextMix();
            const auto gain = nextGain();
            const auto power = nextPower();

            outLeft[i] = dL + power * ((dL + mix * (mid + side - dL)) * gain - dL);
            if (outRight != nullptr)
                outRight[i] = dR + power * ((dR + mix * (mid - side - dR)) * gain - dR);
        }
    };

    // Outside a ramp each smoother returns its target for every sample, so the block can take the
    // targets as constants and leave out the per-sample steps.
    if (mixSmoothed.isSmoothing() || outputGainSmoothed.isSmoothing() || powerSmoothed.isSmoothing())
    {
        run ([this] { return mixSmoothed.getNextValue(); },
             [this] { return outputGainSmoothed.getNextValue(); },
             [this] { return powerSmoothed.getNextValue(); });
        return;
    }

    const auto mix = mixSmoothed.getTargetValue();
    const auto gain = outputGainSmoothed.getTargetValue();
    const auto power = powerSmoothed.getTargetValue();
    run ([mix] { return mix; }, [gain] { return gain; }, [power] { return power; });
}
