/*
 * Tests a two-channel ring capture through its public calls. Preparing sizes the ring from the
 * sample rate. Each write stores one frame of input plus tanh-shaped feedback, clamped to ±4, and
 * advances a write index that wraps. The captured count climbs to the ring length and then stays
 * there. Preparing again for the same length keeps the frames, while a new length or a reset
 * empties the ring. The free functions feedbackGain and capturedSecondsForDisplay are checked
 * against worked values.
 */
#include "dsp/CaptureBuffer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
struct CapturedFrame
{
    float left;
    float right;
};

// Reads channel 0 as left and channel 1 as right at a raw ring index, not at an offset from the
// write position.
CapturedFrame frameAt (const CaptureBuffer& capture, int index)
{
    return { capture.getBuffer().getSample (0, index), capture.getBuffer().getSample (1, index) };
}

void writeSilence (CaptureBuffer& capture, int frames)
{
    for (int i = 0; i < frames; ++i)
        capture.write (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

TEST (CaptureBuffer, HoldsEightSecondsAndSixteenFramesWithAMinimum)
{
    struct Case
    {
        double rate;
        int length;
    };
    // Worked lengths are rate × 8 + 16: 48000 gives 384016 and 22050 gives 176416, while 100 Hz
    // gives 816, which is raised to the 2048 minimum; NaN taken as 44100 gives 352816.
    const Case cases[] = {
        { 48000.0, 384016 },
        { 22050.0, 176416 },
        { 100.0, 2048 },
        { std::numeric_limits<double>::quiet_NaN(), 352816 }, // an invalid rate counts as 44.1 kHz
    };
    for (const auto& c : cases)
    {
        CaptureBuffer capture;
        capture.prepare (c.rate, 512);
        EXPECT_EQ (capture.getLength(), c.length) << c.rate;
        EXPECT_EQ (capture.getBuffer().getNumChannels(), 2);
        EXPECT_EQ (capture.getWriteIndex(), 0);
        EXPECT_EQ (capture.getCapturedSamples(), 0);
    }
}

TEST (CaptureBuffer, PreparingForTheSameLengthKeepsTheCaptureAndANewLengthStartsEmpty)
{
    CaptureBuffer capture;
    capture.prepare (100.0, 512);
    capture.write (0.5f, -0.5f, 0.0f, 0.0f, 0.0f);

    // At 200 Hz the formula gives 1616, still under the minimum, so the length stays 2048 and the
    // frame written at 100 Hz survives.
    capture.prepare (200.0, 512); // still the 2048-frame minimum
    EXPECT_EQ (capture.getCapturedSamples(), 1);
    EXPECT_EQ (frameAt (capture, 0).left, 0.5f);

    // 1000 × 8 + 16 = 8016 is a new length, so the count and index restart and every sample reads
    // as zero.
    capture.prepare (1000.0, 512);
    EXPECT_EQ (capture.getLength(), 8016);
    EXPECT_EQ (capture.getCapturedSamples(), 0);
    EXPECT_EQ (capture.getWriteIndex(), 0);
    EXPECT_EQ (capture.getBuffer().findMinMax (0, 0, capture.getLength()), juce::Range<float> (0.0f, 0.0f));
}

TEST (CaptureBuffer, CapturedCountSaturatesAtTheLengthWhileTheRingWraps)
{
    CaptureBuffer capture;
    capture.prepare (100.0, 512);
    const auto length = capture.getLength();

    writeSilence (capture, length - 1);
    EXPECT_EQ (capture.getCapturedSamples(), length - 1);
    EXPECT_EQ (capture.getWriteIndex(), length - 1);

    // The write into the last slot wraps the index to 0; from then on the count holds at the
    // length while the index keeps moving.
    capture.write (0.25f, 0.75f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (capture.getCapturedSamples(), length);
    EXPECT_EQ (capture.getWriteIndex(), 0);
    EXPECT_EQ (frameAt (capture, length - 1).right, 0.75f);

    writeSilence (capture, 900);
    EXPECT_EQ (capture.getCapturedSamples(), length);
    EXPECT_EQ (capture.getWriteIndex(), 900);
}

TEST (CaptureBuffer, WritesTheInputPlusSaturatedFeedbackClampedToFour)
{
    struct Case
    {
        const char* name;
        float inLeft, inRight, feedbackLeft, feedbackRight, gain;
        CapturedFrame expected;
    };
    // Mirrors the expected feedback term, which is added to the input before the ±4 clamp: with
    // 3.9 input and feedback 50 at gain 0.714, the tanh is near 1, so 4.9 is clamped to 4.
    const auto fed = [] (float feedback, float gain) { return std::tanh (feedback * gain * 0.72f); };
    const Case cases[] = {
        { "input alone without feedback gain", 0.3f, -0.6f, 0.9f, -0.9f, 0.0f, { 0.3f, -0.6f } },
        { "gain at the threshold counts as off", 0.3f, -0.6f, 0.9f, -0.9f, 0.00001f, { 0.3f, -0.6f } },
        { "each channel takes its own feedback",
          0.3f,
          -0.6f,
          0.9f,
          -0.2f,
          0.5f,
          { 0.3f + fed (0.9f, 0.5f), -0.6f + fed (-0.2f, 0.5f) } },
        { "mono input with equal feedback",
          0.4f,
          0.4f,
          0.7f,
          0.7f,
          0.714f,
          { 0.4f + fed (0.7f, 0.714f), 0.4f + fed (0.7f, 0.714f) } },
        { "inputs beyond four are clamped", 5.0f, -7.0f, 0.0f, 0.0f, 0.0f, { 4.0f, -4.0f } },
        { "feedback cannot push past four", 3.9f, -3.9f, 50.0f, -50.0f, 0.714f, { 4.0f, -4.0f } },
    };
    for (const auto& c : cases)
    {
        CaptureBuffer capture;
        capture.prepare (100.0, 512);
        capture.write (c.inLeft, c.inRight, c.feedbackLeft, c.feedbackRight, c.gain);
        const auto frame = frameAt (capture, 0);
        // Within a few ulps: the expected tanh may be folded at compile time, correctly rounded.
        EXPECT_FLOAT_EQ (frame.left, c.expected.left) << c.name;
        EXPECT_FLOAT_EQ (frame.right, c.expected.right) << c.name;
        // When both channels get identical input and feedback, the two stored samples must match
        // exactly, not just within ulps.
        if (c.inLeft == c.inRight && c.feedbackLeft == c.feedbackRight)
        {
            EXPECT_EQ (frame.left, frame.right) << c.name;
        }
    }
}

// Emptying forgets the frames rather than zeroing them: grains read only what was captured since
// (GrainVoices.EveryReadStaysInsideTheCapturedWindow), and the audio thread never clears megabytes.
TEST (CaptureBuffer, ClearEmptiesTheRing)
{
    CaptureBuffer capture;
    // Before prepare there is no ring, so reset has nothing to do and the write is dropped,
    // leaving the count at zero.
    capture.reset(); // nothing to clear before preparation
    capture.write (1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (capture.getCapturedSamples(), 0);

    capture.prepare (100.0, 512);
    for (int i = 0; i < 300; ++i)
        capture.write (0.5f, -0.5f, 0.0f, 0.0f, 0.0f);
    // After 300 writes, reset returns the index to 0, so the next frame lands in slot 0 and the
    // count restarts at 1.
    capture.reset();

    EXPECT_EQ (capture.getWriteIndex(), 0);
    EXPECT_EQ (capture.getCapturedSamples(), 0);
    capture.write (0.25f, 0.25f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (capture.getCapturedSamples(), 1);
    EXPECT_EQ (capture.getBuffer().getSample (0, 0), 0.25f);
}

TEST (CaptureBuffer, FeedbackGainScalesWithAmountAndTransform)
{
    // Both nonzero results fit 0.84 × amount × transform: 0.84 × 0.85 = 0.714 and 0.84 × 0.25 =
    // 0.21; a zero in either argument gives exactly 0.
    EXPECT_FLOAT_EQ (feedbackGain (0.85f, 1.0f), 0.714f);
    EXPECT_FLOAT_EQ (feedbackGain (0.5f, 0.5f), 0.21f);
    EXPECT_EQ (feedbackGain (0.85f, 0.0f), 0.0f);
    EXPECT_EQ (feedbackGain (0.0f, 1.0f), 0.0f);
}

TEST (CaptureBuffer, DisplayedSecondsStopAtTheChosenCaptureLength)
{
    CaptureBuffer capture;
    capture.prepare (48000.0, 512);
    // 5 × 48000 = 240000 frames stays under the 384016-frame ring, so none are overwritten, yet
    // the display stops at the 2 s setting.
    writeSilence (capture, 5 * 48000);
    EXPECT_EQ (capture.getCapturedSamples(), 240000);
    EXPECT_EQ (capturedSecondsForDisplay (capture.getCapturedSamples(), 48000.0, 2.0f), 2.0f);

    struct Case
    {
        int captured;
        double rate;
        float setting;
        float seconds;
    };
    // Displayed seconds are captured frames over the rate, capped at the setting. For example,
    // 72000 / 48000 = 1.5 s under a 4 s setting, and 384016 frames exceed even 8 s, so the setting
    // is shown. A rate of 0 counts as 44.1 kHz, so 22050 frames give 0.5 s.
    const Case cases[] = {
        { 72000, 48000.0, 4.0f, 1.5f }, { 384016, 48000.0, 4.0f, 4.0f }, { 384016, 48000.0, 8.0f, 8.0f },
        { 96000, 48000.0, 1.0f, 1.0f }, { 22050, 0.0, 8.0f, 0.5f }, // an invalid rate counts as 44.1 kHz
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (capturedSecondsForDisplay (c.captured, c.rate, c.setting), c.seconds)
            << c.captured << " frames, setting " << c.setting;
}
