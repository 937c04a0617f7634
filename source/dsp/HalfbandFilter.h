#pragma once

#include "dsp/FloatLanes.h"

#include <array>
#include <cstddef>

// A polyphase halfband lowpass for a stereo signal, made of two chains of first-order allpass
// sections: an elliptic, minimum-phase design that doubles or halves a rate at one coefficient per
// section. Coefficients alternate between the two chains, the first in the direct one.
//
// Both chains of both channels run side by side in the four lanes of one vector, so the sections'
// recursions, which bound the speed of a scalar filter, overlap. The lanes are left direct, left
// delayed, right direct and right delayed. The states live in registers during a call.
template <size_t SectionsPerChain>
class HalfbandFilter
{
public:
    // Coefficients in [0, 1), ascending.
    explicit HalfbandFilter (const std::array<float, 2 * SectionsPerChain>& design) noexcept
    {
        for (size_t s = 0; s < SectionsPerChain; ++s)
            coefficients[s] =
                FloatLanes { design[2 * s], design[2 * s + 1], design[2 * s], design[2 * s + 1] };
    }

    void reset() noexcept
    {
        lastInputs = {};
        lastOutputs = {};
        heldOddLeft = heldOddRight = 0.0f;
    }

    // Reads count samples of each channel and writes 2 × count: each input becomes two at the
    // doubled rate.
    void upsample (const float* inLeft, const float* inRight, int count, float* outLeft,
                   float* outRight) noexcept
    {
        Chains chains (*this);
        for (int i = 0; i < count; ++i)
        {
            const auto y = chains.run (FloatLanes { inLeft[i], inLeft[i], inRight[i], inRight[i] });
            outLeft[2 * i] = y[0];
            outLeft[2 * i + 1] = y[1];
            outRight[2 * i] = y[2];
            outRight[2 * i + 1] = y[3];
        }
        chains.keep (*this);
    }

    // Reads 2 × count samples of each channel and writes count: the rate halved, with what lies
    // above the new half rate removed. Inputs and outputs may be the same arrays.
    void downsample (const float* inLeft, const float* inRight, int count, float* outLeft,
                     float* outRight) noexcept
    {
        Chains chains (*this);
        auto oddLeft = heldOddLeft;
        auto oddRight = heldOddRight;
        for (int i = 0; i < count; ++i)
        {
            const auto y = chains.run (FloatLanes { inLeft[2 * i], oddLeft, inRight[2 * i], oddRight });
            oddLeft = inLeft[2 * i + 1];
            oddRight = inRight[2 * i + 1];
            outLeft[i] = 0.5f * (y[0] + y[1]);
            outRight[i] = 0.5f * (y[2] + y[3]);
        }
        heldOddLeft = oddLeft;
        heldOddRight = oddRight;
        chains.keep (*this);
    }

private:
    using Lanes = std::array<FloatLanes, SectionsPerChain>;

    // The filter's state copied into locals, so the compiler need not write it back every sample.
    struct Chains
    {
        explicit Chains (const HalfbandFilter& filter) noexcept
            : coefficients (filter.coefficients)
            , lastInputs (filter.lastInputs)
            , lastOutputs (filter.lastOutputs)
        {
        }

        FloatLanes run (FloatLanes x) noexcept
        {
            for (size_t s = 0; s < SectionsPerChain; ++s)
            {
                // The product with the last output is the only recursion: a multiply and a subtract.
                const auto y = (lastInputs[s] + coefficients[s] * x) - coefficients[s] * lastOutputs[s];
                lastInputs[s] = x;
                lastOutputs[s] = y;
                x = y;
            }
            return x;
        }

        void keep (HalfbandFilter& filter) const noexcept
        {
            filter.lastInputs = lastInputs;
            filter.lastOutputs = lastOutputs;
        }

        const Lanes coefficients;
        Lanes lastInputs, lastOutputs;
    };

    Lanes coefficients {}, lastInputs {}, lastOutputs {};
    float heldOddLeft = 0.0f, heldOddRight = 0.0f; // the odd inputs the delayed chains take next
};
