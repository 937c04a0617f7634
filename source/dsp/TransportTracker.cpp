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

TransportTracker::Event TransportTracker::blockStarts (bool isPlaying, bool ppqValid, double ppq) noexcept
{
    auto event = Event::none;

    if (! firstBlockSeen)
        firstBlockSeen = true;
    else if (isPlaying && ! wasPlaying)
        event = Event::start;
    else if (isPlaying && ppqValid && expectedPpqValid &&
             std::abs (ppq - expectedPpq) > kJumpToleranceQuarterNotes)
        event = Event::jump;

    wasPlaying = isPlaying;
    return event;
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
