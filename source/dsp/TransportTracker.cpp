#include "dsp/TransportTracker.h"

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
    expectedPpqValid = ppqValid;
    if (ppqValid)
        expectedPpq = ppq + numSamples / (sampleRate * 60.0 / bpm);
}
