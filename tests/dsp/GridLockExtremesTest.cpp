/*
 * Checks that locking grains to the host's beat grid keeps triggers near the 1/32 grid under
 * extreme host positions, tempos, sample rates and block sizes. triggersPerSecond prepares a
 * capture and an engine, then re-locks to the host grid once per block and counts triggers sample
 * by sample. The last test locks once to a grid point far beyond int range and checks the
 * countdown.
 */
#include "dsp/CaptureBuffer.h"
#include "dsp/GrainEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
struct HostCase
{
    const char* label;
    double rate;
    double bpm;
    double startPpq;
    int blockSize;
};

// Triggers in one second of host time with the grid lock at 1/32, the host advancing ppq by
// the block's length each block.
long triggersPerSecond (const HostCase& c)
{
    CaptureBuffer capture;
    capture.prepare (c.rate, c.blockSize);
    GrainEngine engine;
    engine.prepare (c.rate, c.blockSize);
    engine.reset();
    GrainParameters parameters;
    parameters.rateSync = 4;
    parameters.density = 1;
    engine.setParameters (parameters);

    // At 48 kHz and 120 bpm this is 48000 * 60 / 120 = 24000 samples a quarter.
    const auto samplesPerQuarter = c.rate * 60.0 / c.bpm;
    long triggers = 0;
    // The loop stops at the first block boundary at or past one second: 768 kHz in 16384-sample
    // blocks runs 47 blocks, 770048 samples.
    const auto total = static_cast<long> (c.rate);
    for (long done = 0; done < total; done += c.blockSize)
    {
        // The position comes from the samples done, so the host's ppq moves exactly one block's
        // length each block.
        const auto ppq = c.startPpq + static_cast<double> (done) / samplesPerQuarter;
        engine.lockToHostGrid (ppq, samplesPerQuarter);
        for (int i = 0; i < c.blockSize; ++i)
        {
            // The countdown is read before scheduleGrains moves it, so a value of 1 or less means
            // a grain fires on this sample.
            if (engine.getSamplesUntilNextGrain() <= 1)
                ++triggers;
            engine.scheduleGrains (c.bpm, 0.0f, 0.0, capture);
        }
    }
    return triggers;
}
} // namespace

TEST (GridLockExtremes, TriggerCountStaysNearTheGrid)
{
    const HostCase cases[] = {
        { "normal", 48000.0, 120.0, 0.0, 512 },
        { "ppq 1e12", 48000.0, 120.0, 1.0e12, 512 },
        { "ppq 1e17", 48000.0, 120.0, 1.0e17, 512 },
        { "negative ppq", 48000.0, 120.0, -3.3, 512 },
        { "tempo 1e-6 at ppq 0", 48000.0, 1.0e-6, 0.0, 512 },
        { "tempo 1e-6 at ppq 0.01", 48000.0, 1.0e-6, 0.01, 512 },
        { "8 kHz block 1", 8000.0, 120.0, 0.0, 1 },
        { "768 kHz block 16384", 768000.0, 120.0, 0.0, 16384 },
    };
    for (const auto& c : cases)
    {
        // 1/32 notes are 8 a quarter; a second holds bpm / 60 quarters, never more than one per sample.
        const auto expected = c.bpm / 60.0 * 8.0;
        const auto counted = static_cast<double> (triggersPerSecond (c));
        EXPECT_LE (counted, expected + 2.0) << c.label;
        EXPECT_GE (counted, std::floor (expected) - 1.0) << c.label;
    }
}

// A tempo so slow that the next grid point lies more than 2^31 samples ahead.
TEST (GridLockExtremes, CountdownToAFarGridPointStaysPositive)
{
    CaptureBuffer capture;
    capture.prepare (48000.0, 512);
    GrainEngine engine;
    engine.prepare (48000.0, 512);
    engine.reset();
    GrainParameters parameters;
    parameters.rateSync = 4;
    engine.setParameters (parameters);
    // 2.88e12 samples a quarter puts the next 1/32 point, 0.115 quarters on, about 3.3e11 samples
    // ahead.
    const auto samplesPerQuarter = 48000.0 * 60.0 / 1.0e-6;
    engine.lockToHostGrid (0.01, samplesPerQuarter);
    std::printf ("countdown after lock: %d (grid point %.3g samples ahead)\n",
                 engine.getSamplesUntilNextGrain(), (0.125 - 0.01) * samplesPerQuarter);
    EXPECT_GT (engine.getSamplesUntilNextGrain(), 0);
}
