#include "dsp/TransportTracker.h"

#include "dsp/EngineMath.h"

#include <cmath>

void TransportTracker::reset() noexcept
{
    firstBlockSeen = false;
    wasPlaying = false;
    expectedPpqValid = false;
    expectedPpq = 0.0;
}

bool TransportTracker::blockStarts (bool isPlaying, bool ppqValid, double ppq) noexcept
{
    auto shouldReset = false;

    if (! firstBlockSeen)
        firstBlockSeen = true;
    else if (isPlaying)
        shouldReset = ! wasPlaying || (ppqValid && expectedPpqValid &&
                                       std::abs (ppq - expectedPpq) > kJumpToleranceQuarterNotes);

    wasPlaying = isPlaying;
    return shouldReset;
}

void TransportTracker::blockEnds (bool ppqValid, double ppq, int numSamples, double sampleRate,
                                  double bpm) noexcept
{
    // The host's own tempo, whatever it is: a tempo replaced for the grains' timing would predict
    // the wrong position and make every block look like a jump.
    const auto tempo = std::isfinite (bpm) && bpm > 0.0 ? bpm : EngineMath::kFallbackTempo;
    expectedPpqValid = ppqValid;
    if (ppqValid)
        expectedPpq = ppq + numSamples / (sampleRate * 60.0 / tempo);
}
