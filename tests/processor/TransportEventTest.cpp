// Resets as the host's transport and the user cause them while audio plays: a jump of the playhead
// back or forward, a start from stopped, and Clear, with and without freeze. Each still resets the
// engine, but the output takes no larger step around it than the same render without the event.

#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kEventSeconds = 1.5;
constexpr double kSeconds = 2.5;

enum class Event
{
    none,
    jumpBack,
    jumpForward,
    stopThenStart,
    clear
};

// The largest sample-to-sample step of the left output from 20 ms before the event to 40 ms after
// it (the fade out, the reset, the fade back in and the first new grains), and overall from the
// first second on.
struct Steps
{
    float aroundEvent = 0.0f;
    float fromOneSecond = 0.0f;
};

Steps render (Event event, bool frozen)
{
    ProcessorHarness harness (kRate, kBlock);
    harness.set ("transform", 100.0f);
    harness.set ("space", 0.0f);
    TestPlayHead playHead;
    playHead.info.setBpm (120.0);
    harness.processor.setPlayHead (&playHead);
    harness.processor.setGrainRandomState (0x51DE5EEDu);

    const auto eventBlock = static_cast<int> (kEventSeconds * kRate / kBlock);
    const auto blocks = static_cast<int> (kSeconds * kRate / kBlock);
    const auto quarterNotesPerBlock = kBlock / kRate * 2.0;
    const auto sine = [] (int, long long i) { return sineAt (i, 220.0, kRate, 0.5f); };

    Steps steps;
    auto ppq = 0.0;
    auto previous = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        auto playing = true;
        if (block == eventBlock - 40 && frozen)
            harness.set ("freeze", 1.0f);
        if (block == eventBlock)
        {
            switch (event)
            {
                case Event::jumpBack:
                    ppq -= 4.0;
                    break;
                case Event::jumpForward:
                    ppq += 4.0;
                    break;
                case Event::clear:
                    harness.processor.requestClear();
                    break;
                case Event::stopThenStart:
                case Event::none:
                    break;
            }
        }
        if (event == Event::stopThenStart && block == eventBlock - 1)
            playing = false;

        playHead.info.setIsPlaying (playing);
        playHead.info.setPpqPosition (ppq);
        ppq += playing ? quarterNotesPerBlock : 0.0;

        const auto output = harness.process (kBlock, sine);
        for (int i = 0; i < kBlock; ++i)
        {
            const auto sample = output.getSample (0, i);
            const auto seconds = (block * kBlock + i) / kRate;
            const auto step = std::abs (sample - previous);
            previous = sample;
            if (seconds >= 1.0)
                steps.fromOneSecond = std::max (steps.fromOneSecond, step);
            if (seconds >= kEventSeconds - 0.02 && seconds < kEventSeconds + 0.04)
                steps.aroundEvent = std::max (steps.aroundEvent, step);
        }
    }
    return steps;
}
} // namespace

TEST (TransportEvents, ResetWithoutALargerStepThanTheSameRenderWithoutThem)
{
    struct Case
    {
        const char* name;
        Event event;
    };
    const Case events[] = { { "jump back", Event::jumpBack },
                            { "jump forward", Event::jumpForward },
                            { "stop, then start", Event::stopThenStart },
                            { "Clear", Event::clear } };

    for (const auto frozen : { false, true })
    {
        const auto without = render (Event::none, frozen);
        for (const auto& c : events)
        {
            const auto with = render (c.event, frozen);
            std::printf ("%-17s %-7s largest step around the event %.4f, without the event %.4f\n", c.name,
                         frozen ? "frozen" : "running", static_cast<double> (with.aroundEvent),
                         static_cast<double> (without.fromOneSecond));
            EXPECT_LE (with.aroundEvent, 1.1f * without.fromOneSecond)
                << c.name << (frozen ? ", frozen" : "");
        }
    }
}

// With the grid lock on, a loop wrap keeps the capture, so a looped phrase keeps its texture; a
// start from stopped still empties it.
TEST (TransportEvents, WithTheGridLockALoopKeepsTheCaptureAndAStartEmptiesIt)
{
    for (const auto gridLock : { false, true })
    {
        SCOPED_TRACE (gridLock ? "grid lock on" : "grid lock off");
        ProcessorHarness harness (kRate, kBlock);
        harness.set ("gridLock", gridLock ? 1.0f : 0.0f);
        harness.set ("rateSync", 2.0f);
        TestPlayHead playHead;
        playHead.info.setBpm (120.0);
        playHead.info.setIsPlaying (true);
        harness.processor.setPlayHead (&playHead);
        const auto noise = [] (int channel, long long i) { return 0.5f * noiseAt (channel, i); };

        auto ppq = 4.0;
        for (int block = 0; block < 200; ++block)
        {
            playHead.info.setPpqPosition (ppq);
            ppq += kBlock / kRate * 2.0;
            harness.process (kBlock, noise);
        }
        const auto capturedBeforeLoop = harness.processor.getCapturedSamples();

        playHead.info.setPpqPosition (4.0); // the loop wraps
        harness.process (kBlock, noise);
        EXPECT_EQ (harness.processor.getCapturedSamples() > capturedBeforeLoop, gridLock);

        playHead.info.setIsPlaying (false);
        harness.process (kBlock, noise);
        playHead.info.setIsPlaying (true);
        harness.process (kBlock, noise);
        EXPECT_LT (harness.processor.getCapturedSamples(), kBlock) << "a start empties the capture";
    }
}
