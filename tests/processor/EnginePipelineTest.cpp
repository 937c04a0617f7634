// The granular engine and the finishing stages as the host drives them through processBlock.

#include "dsp/ResetFade.h"
#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A fixed seed, so two processors draw the same grain random sequence.
constexpr std::uint32_t kSeed = 0x2468ACE1u;
// A reset happens once the processed signal has faded out, this many samples into the block at 48 kHz.
const auto kResetDelay = static_cast<int> (ResetFade::kFadeSeconds * 48000.0);

// Half-amplitude noise per channel; kMonoNoise uses channel 0's noise on both channels, so left
// and right are equal.
const auto kStereoNoise = [] (int channel, long long i) { return 0.5f * noiseAt (channel, i); };
const auto kMonoNoise = [] (int, long long i) { return 0.5f * noiseAt (0, i); };

class TransportTest : public ::testing::Test
{
protected:
    TransportTest() { harness.processor.setPlayHead (&playHead); }

    // Plays one block at the given position; returns the captured frame count afterwards.
    int playBlockAt (double ppq, bool playing = true)
    {
        playHead.info.setIsPlaying (playing);
        playHead.info.setPpqPosition (ppq);
        // Processes one block of the harness's block size with stereo noise.
        harness.process (harness.blockSize, kStereoNoise);
        return harness.processor.getCapturedSamples();
    }

    // 480 samples at 48 kHz last 0.01 s, and a quarter note at 120 BPM lasts 0.5 s, so each block
    // advances 0.02 quarter notes.
    ProcessorHarness harness { 48000.0, 480 }; // 480 samples: 0.02 quarter notes at 120 BPM
    TestPlayHead playHead;
};
} // namespace

TEST_F (TransportTest, FirstBlocksNeverResetAndContinuousPlaybackKeepsTheCapture)
{
    playHead.info.setBpm (120.0);
    // The first block starts at position 8 with no earlier position to compare against, so it does
    // not reset, and each block adds 480 captured samples.
    EXPECT_EQ (playBlockAt (8.0), 480);
    EXPECT_EQ (playBlockAt (8.02), 960);
    EXPECT_EQ (playBlockAt (8.04), 1440);
}

TEST_F (TransportTest, SmallDriftIsToleratedAndJumpsReset)
{
    playHead.info.setBpm (120.0);
    playBlockAt (1.0);
    playBlockAt (1.02);
    // After 1.06 the next position is expected at 1.08; 1.13 is 0.05 off, so the capture restarts
    // after the fade, leaving 480 - kResetDelay samples.
    EXPECT_EQ (playBlockAt (1.04 + 0.02), 1440) << "0.02 quarter notes off: no reset";
    EXPECT_EQ (playBlockAt (1.08 + 0.05), 480 - kResetDelay)
        << "0.05 quarter notes off: the capture restarts";
}

TEST_F (TransportTest, StartWhileFrozenKeepsTheCapture)
{
    playBlockAt (0.0, false);
    playBlockAt (0.0, false);
    harness.set ("freeze", 1.0f);
    // The two stopped blocks captured 480 each, and the frozen starting block adds nothing, giving
    // 960.
    EXPECT_EQ (playBlockAt (0.0, true), 960) << "frozen: the start resets grains but keeps the capture";

    harness.set ("freeze", 0.0f);
    // Unfrozen, the next start empties the capture, which refills only after the fade delay.
    playBlockAt (0.0, false);
    EXPECT_EQ (playBlockAt (0.0, true), 480 - kResetDelay) << "not frozen: the start empties the capture";
}

// Tempos outside the range the grains' timing accepts still move the position by the host's own
// tempo, so steady playback is never mistaken for a jump that would empty the capture; with the grid
// lock, such tempos leave the grains on the free countdown rather than on an absurd grid.
TEST (EnginePipeline, AnyHostTempoKeepsTheCaptureGrowing)
{
    struct Case
    {
        double bpm;
        int block;
        double rate;
    };
    // Includes tempos far outside any usable range (1e6 and 1e-6 BPM) and several block sizes and
    // sample rates.
    const Case cases[] = { { 120.0, 512, 48000.0 }, { 401.0, 512, 48000.0 }, { 500.0, 512, 48000.0 },
                           { 960.0, 128, 44100.0 }, { 10.0, 2048, 44100.0 }, { 1.0e6, 512, 48000.0 },
                           { 1.0e-6, 512, 48000.0 } };
    for (const auto gridLock : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.bpm) + " BPM, " + juce::String (c.block) + " samples at " +
                          juce::String (c.rate) + " Hz" + (gridLock ? ", grid lock" : ""));
            ProcessorHarness harness (c.rate, c.block);
            harness.set ("transform", 100.0f);
            // Locked to the host's grid with the finest note value, or free.
            harness.set ("gridLock", gridLock ? 1.0f : 0.0f);
            harness.set ("rateSync", gridLock ? 4.0f : 0.0f);
            TestPlayHead playHead;
            playHead.info.setBpm (c.bpm);
            playHead.info.setIsPlaying (true);
            harness.processor.setPlayHead (&playHead);

            // Enough blocks for about two seconds; at 48 kHz with 512 samples that is ceil(187.5)
            // = 188.
            const auto blocks = static_cast<int> (std::ceil (2.0 * c.rate / c.block));
            auto ppq = 3.0;
            auto lastSecondSquares = 0.0;
            for (int block = 0; block < blocks; ++block)
            {
                playHead.info.setPpqPosition (ppq);
                // Each block advances the position by its length in beats: block seconds times
                // beats per second, for example 512 / 48000 × 2 ≈ 0.0213 at 120 BPM.
                ppq += c.block / c.rate * c.bpm / 60.0;
                const auto output = harness.process (c.block, kStereoNoise);
                // Energy is measured only over the second half of the blocks, after the grains
                // have started.
                if (block >= blocks / 2)
                    for (int i = 0; i < c.block; ++i)
                        lastSecondSquares +=
                            static_cast<double> (output.getSample (0, i) * output.getSample (0, i));
            }
            // The capture holds every sample processed, so no reset happened.
            EXPECT_EQ (harness.processor.getCapturedSamples(), blocks * c.block)
                << "the capture was never emptied";
            // The RMS of the left channel over the second half must exceed 0.05, given an input at
            // half amplitude.
            EXPECT_GT (std::sqrt (lastSecondSquares / ((blocks - blocks / 2) * c.block)), 0.05)
                << "the output sounds";
        }
}

TEST (EnginePipeline, WithoutPlayHeadNothingResetsAndGrainsSound)
{
    ProcessorHarness harness;
    // With no play head set, 100 blocks of 512 samples are all captured.
    harness.run (100, kStereoNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), 100 * 512);
    EXPECT_GT (harness.processor.getActiveGrainCount(), 0);
    // At least one grain is active, and no more than 96.
    EXPECT_LE (harness.processor.getActiveGrainCount(), 96);
}

TEST (EnginePipeline, TwoClearRequestsBetweenBlocksMakeOneReset)
{
    ProcessorHarness harness;
    harness.run (10, kStereoNoise);
    // Two requests before the same block merge into one reset, leaving 512 - kResetDelay after the
    // next block and a full 512 more after the one after it.
    harness.processor.requestClear();
    harness.processor.requestClear();
    harness.run (1, kStereoNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), 512 - kResetDelay);
    harness.run (1, kStereoNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), 1024 - kResetDelay);
}

TEST (EnginePipeline, FreezeHoldsTheCaptureAndItsDisplayedLength)
{
    ProcessorHarness harness;
    // With a 2 s length, 469 blocks (about 5.0 s) are all counted, but the displayed length is
    // capped at 2 s.
    harness.set ("captureLength", 2.0f);
    harness.run (469, kStereoNoise); // just over 5 s
    EXPECT_EQ (harness.processor.getCapturedSamples(), 469 * 512);
    EXPECT_FLOAT_EQ (harness.processor.getCapturedSeconds(), 2.0f);

    // After raising the length to 8 s while frozen, the next block shows 469 × 512 / 48000 ≈ 5.003
    // s; the following 50 frozen blocks add no samples and leave the display unchanged.
    harness.set ("captureLength", 8.0f);
    harness.set ("freeze", 1.0f);
    harness.run (1, kStereoNoise); // the display learns the new length with the next block
    const auto seconds = harness.processor.getCapturedSeconds();
    EXPECT_NEAR (seconds, 469 * 512 / 48000.0f, 1.0e-4f);
    harness.run (50, kStereoNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), 469 * 512);
    EXPECT_FLOAT_EQ (harness.processor.getCapturedSeconds(), seconds);
    EXPECT_GT (harness.processor.getActiveGrainCount(), 0) << "grains keep playing the frozen material";
}

TEST (EnginePipeline, MonoRunsTheStereoEngineAndOutputsItsLeftResult)
{
    // The same seed, parameters and mono input on both channels; the mono output must equal the
    // stereo left channel exactly, sample for sample.
    ProcessorHarness stereo (48000.0, 512, 2);
    ProcessorHarness mono (48000.0, 512, 1);
    stereo.processor.setGrainRandomState (kSeed);
    mono.processor.setGrainRandomState (kSeed);
    for (auto* harness : { &stereo, &mono })
    {
        harness->set ("transform", 100.0f);
        harness->set ("spread", 100.0f);
        harness->set ("width", 160.0f);
    }

    for (int block = 0; block < 40; ++block)
    {
        const auto stereoOut = stereo.process (512, kMonoNoise);
        const auto monoOut = mono.process (512, kMonoNoise);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << block << ":" << i;
    }
    EXPECT_GT (stereo.processor.getActiveGrainCount(), 0);
}

namespace
{
// Renders the same seeded noise through two processors differing only in width.
struct WidthPair
{
    // The reference render at the first width and the render at the other width, each one
    // 512-sample stereo block.
    juce::AudioBuffer<float> reference, widened;
};

// Sets the parameters, prepares the processor again, seeds it and warms it up for 40 blocks, then
// renders one block each; the same seed and input mean the outputs differ only through width.
WidthPair renderWidths (float transform, float referenceWidth, float otherWidth)
{
    ProcessorHarness a, b;
    for (auto [harness, width] : { std::pair { &a, referenceWidth }, std::pair { &b, otherWidth } })
    {
        harness->set ("transform", transform);
        harness->set ("spread", 100.0f);
        harness->set ("width", width);
        harness->processor.prepareToPlay (48000.0, 512);
        harness->processor.setGrainRandomState (kSeed);
        harness->run (40, kStereoNoise);
    }
    return { a.process (512, kStereoNoise), b.process (512, kStereoNoise) };
}
} // namespace

TEST (EnginePipeline, WidthScalesTheSideOfTheProcessedSignal)
{
    // Width 0 must make the two channels equal to within 1e-6.
    const auto mono = renderWidths (100.0f, 100.0f, 0.0f);
    const auto doubled = renderWidths (100.0f, 100.0f, 200.0f);
    auto sideEnergy = 0.0;
    for (int i = 0; i < 512; ++i)
    {
        EXPECT_NEAR (mono.widened.getSample (0, i), mono.widened.getSample (1, i), 1.0e-6f);

        // Side is L - R and mid is L + R of the reference at width 100; width 200 must double the
        // side and keep the mid.
        const auto side = mono.reference.getSample (0, i) - mono.reference.getSample (1, i);
        const auto mid = mono.reference.getSample (0, i) + mono.reference.getSample (1, i);
        EXPECT_NEAR (doubled.widened.getSample (0, i) - doubled.widened.getSample (1, i), 2.0f * side,
                     1.0e-5f);
        EXPECT_NEAR (doubled.widened.getSample (0, i) + doubled.widened.getSample (1, i), mid, 1.0e-5f);
        sideEnergy += static_cast<double> (side * side);
    }
    EXPECT_GT (sideEnergy, 1.0e-3) << "the processed signal has a side to scale";

    // At transform 0, width has no effect: both renders match exactly.
    const auto untouched = renderWidths (0.0f, 100.0f, 200.0f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            EXPECT_EQ (untouched.widened.getSample (channel, i), untouched.reference.getSample (channel, i));
}

TEST (EnginePipeline, TransformZeroPlaysNoGrainsIntoTheOutput)
{
    ProcessorHarness harness;
    harness.set ("transform", 0.0f);
    // Feedback is high so grains have material to circulate, yet at transform 0 the output must
    // still equal the input.
    harness.set ("feedback", 85.0f);
    harness.run (100, kStereoNoise);
    EXPECT_GT (harness.processor.getActiveGrainCount(), 0) << "grains still run at transform 0";

    // samplesProcessed is the index of the block's first sample, so the expected input noise can
    // be generated again for comparison.
    const auto start = harness.samplesProcessed;
    const auto block = harness.process (512, kStereoNoise);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (block.getSample (channel, i), kStereoNoise (channel, start + i), 1.0e-6f);
}
