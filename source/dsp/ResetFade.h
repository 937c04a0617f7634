#pragma once

#include <algorithm>

// Hides the engine's resets. A reset asked for while audio plays does not cut the grains and the
// effect tails at once: the processed signal first crossfades to the plain input over a few
// milliseconds, the reset happens where only the input is heard, and the processed signal fades
// back in. Resets asked for during a fade join it.
class ResetFade
{
public:
    static constexpr double kFadeSeconds = 0.01;

    void prepare (double sampleRate) noexcept;

    // Back to no fade and no reset pending.
    void reset() noexcept;

    // Asks for a reset; clearCapture also empties the capture. Requests made before the reset
    // happens add up.
    void request (bool clearCapture) noexcept;

    // Samples left until the reset happens: 0 when none is pending, at least 1 when one is.
    int samplesUntilReset() const noexcept;

    // Crossfades numSamples of the processed signal towards the plain input in place, by the
    // fade's gain at each sample, and moves the fade on. A fade-out reaches its end exactly after
    // samplesUntilReset() samples.
    void apply (float* wetLeft, float* wetRight, const float* dryLeft, const float* dryRight,
                int numSamples) noexcept;

    // True once the fade-out has ended: the caller resets, then calls resetDone().
    bool isResetDue() const noexcept { return state == State::fadingOut && remaining == 0; }
    bool resetClearsCapture() const noexcept { return clearCapture; }
    // Starts the fade back in.
    void resetDone() noexcept;

private:
    enum class State
    {
        idle,
        fadingOut,
        fadingIn
    };

    int fadeLength = 1;
    State state = State::idle;
    int remaining = 0; // samples left in the current fade
    bool clearCapture = false;
};
