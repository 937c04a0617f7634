/*
 * Tests TransportTracker, which reports an Event at the start of each block. It reports start when
 * playback begins and jump when the position moved more than 0.03 quarter notes from where the
 * previous block's end predicted. blockEnds records a block's position, length, rate and tempo,
 * and the next blockStarts compares against that record. A position flagged as unknown gives it
 * nothing to compare.
 */
#include "dsp/TransportTracker.h"

#include <gtest/gtest.h>

namespace
{
using Event = TransportTracker::Event;
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;
// 480 samples at 48 kHz is 0.01 s, and 120 BPM is 2 quarter notes per second, so each block
// advances 0.02 quarter notes.
constexpr int kBlock = 480; // 0.02 quarter notes at 120 BPM and 48 kHz

// Plays blocks with a continuous position, returning the position after them.
double playContinuously (TransportTracker& tracker, double ppq, int blocks)
{
    for (int i = 0; i < blocks; ++i)
    {
        EXPECT_EQ (tracker.blockStarts (true, true, ppq), Event::none);
        tracker.blockEnds (true, ppq, kBlock, kRate, kBpm);
        ppq += 0.02;
    }
    return ppq;
}
} // namespace

TEST (TransportTracker, FirstBlocksNeverResetEvenWhenAlreadyPlaying)
{
    TransportTracker tracker;
    // playContinuously expects none on every block, including the first, even though the transport
    // is already playing there.
    playContinuously (tracker, 4.0, 3);
}

TEST (TransportTracker, StartOfPlaybackResets)
{
    TransportTracker tracker;
    EXPECT_EQ (tracker.blockStarts (false, true, 0.0), Event::none);
    tracker.blockEnds (true, 0.0, kBlock, kRate, kBpm);
    EXPECT_EQ (tracker.blockStarts (false, true, 0.0), Event::none);
    tracker.blockEnds (true, 0.0, kBlock, kRate, kBpm);
    // After two stopped blocks, the first playing block reports start.
    EXPECT_EQ (tracker.blockStarts (true, true, 0.0), Event::start);
}

TEST (TransportTracker, JumpsBeyondThreeHundredthsOfAQuarterNoteReset)
{
    struct Case
    {
        double offset;
        bool resets;
    };
    for (const auto& c :
         { Case { 0.02, false }, Case { -0.02, false }, Case { 0.05, true }, Case { -0.05, true } })
    {
        TransportTracker tracker;
        const auto expected = playContinuously (tracker, 1.0, 2);
        EXPECT_EQ (tracker.blockStarts (true, true, expected + c.offset),
                   c.resets ? Event::jump : Event::none)
            << c.offset;
    }
}

TEST (TransportTracker, UnknownPositionsDisableTheJumpTest)
{
    TransportTracker tracker;
    playContinuously (tracker, 1.0, 2);
    EXPECT_EQ (tracker.blockStarts (true, false, 0.0), Event::none);
    tracker.blockEnds (false, 0.0, kBlock, kRate, kBpm);
    // The previous block ended with its position unknown, so even a move to 100 quarter notes does
    // not count as a jump.
    EXPECT_EQ (tracker.blockStarts (true, true, 100.0), Event::none);
}
