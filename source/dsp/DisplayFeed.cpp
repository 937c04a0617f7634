/*
 * Derives the displayed captured length from a set of published values.
 */
#include "dsp/DisplayFeed.h"

#include "dsp/CaptureBuffer.h"

float DisplayFeed::Values::capturedSeconds() const noexcept
{
    return capturedSecondsForDisplay (capturedSamples, sampleRate, captureSeconds);
}
