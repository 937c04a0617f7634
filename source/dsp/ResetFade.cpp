#include "dsp/ResetFade.h"

#include "dsp/EngineMath.h"

#include <cmath>

void ResetFade::prepare (double sampleRate) noexcept
{
    fadeLength = std::max (
        1, static_cast<int> (std::lround (kFadeSeconds * EngineMath::validSampleRate (sampleRate))));
    reset();
}

void ResetFade::reset() noexcept
{
    state = State::idle;
    remaining = 0;
    clearCapture = false;
}

void ResetFade::request (bool clearCaptureToo) noexcept
{
    clearCapture = clearCapture || clearCaptureToo;
    if (state == State::fadingOut)
        return;

    // A fade back in that has not ended turns round from where it is.
    remaining = state == State::fadingIn ? fadeLength - remaining : fadeLength;
    state = State::fadingOut;
}

int ResetFade::samplesUntilReset() const noexcept
{
    return state == State::fadingOut ? std::max (remaining, 1) : 0;
}

void ResetFade::apply (float* wetLeft, float* wetRight, const float* dryLeft, const float* dryRight,
                       int numSamples) noexcept
{
    if (state == State::idle)
        return;

    const auto length = static_cast<float> (fadeLength);
    for (int i = 0; i < numSamples; ++i)
    {
        // The share of processed signal: from 1 down to 0 over a fade-out, from 0 up to 1 over a
        // fade-in, and 0 from the end of a fade-out until the reset.
        auto share = 0.0f;
        if (remaining > 0)
        {
            --remaining;
            const auto position = static_cast<float> (remaining) / length;
            share = state == State::fadingOut ? position : 1.0f - position;
        }
        else if (state == State::fadingIn)
        {
            share = 1.0f;
        }
        wetLeft[i] = dryLeft[i] + (wetLeft[i] - dryLeft[i]) * share;
        wetRight[i] = dryRight[i] + (wetRight[i] - dryRight[i]) * share;
    }

    if (state == State::fadingIn && remaining == 0)
        state = State::idle;
}

void ResetFade::resetDone() noexcept
{
    state = State::fadingIn;
    remaining = fadeLength;
    clearCapture = false;
}
