#include "dsp/GrainEngine.h"
#include "dsp/RingBufferRead.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;

// A prepared engine reading from a capture of the same rate.
struct Rig
{
    explicit Rig (double rate)
    {
        capture.prepare (rate, 512);
        engine.prepare (rate, 512);
        engine.reset();
    }

    // One scheduler tick with the current parameters.
    void schedule (double bpm, float transform, double driftPhase)
    {
        engine.setParameters (parameters);
        engine.scheduleGrains (bpm, transform, driftPhase, capture);
    }

    // Records frames that all differ: (x, -x / 2) with x = sin(0.37 i) for the i-th frame written.
    void record (int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            const auto value = std::sin (0.37f * static_cast<float> (recorded++));
            capture.write (value, -0.5f * value, 0.0f, 0.0f, 0.0f);
        }
    }

    void recordConstant (int frames, float level)
    {
        for (int i = 0; i < frames; ++i)
            capture.write (level, level, 0.0f, 0.0f, 0.0f);
    }

    // Starts one grain of grainMs at transform 0 over a constant capture; returns its slot.
    GrainEngine::Grain spawnOne (float grainMs, float smooth, int capturedFrames)
    {
        parameters.grainSize = grainMs;
        parameters.smooth = smooth;
        parameters.density = 1;
        recordConstant (capturedFrames, 1.0f);
        schedule (kBpm, 0.0f, 0.0);
        EXPECT_EQ (engine.countActiveGrains(), 1);
        return engine.getGrains()[0];
    }

    // Distance of a grain's read position behind the write position.
    double backOf (const GrainEngine::Grain& grain) const
    {
        return wrapPosition (capture.getWriteIndex() - grain.position, capture.getLength());
    }

    GrainParameters parameters; // the plug-in's defaults
    CaptureBuffer capture;
    GrainEngine engine;
    int recorded = 0;
};

// The generator the engine is built on, written out independently.
struct Xorshift
{
    std::uint32_t state;

    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if (state == 0)
            state = 0x8F3D2A17u;
        return static_cast<float> (state & 0xFFFFFFu) / 16777216.0f;
    }

    std::uint32_t after (int draws) const
    {
        auto copy = *this;
        for (int i = 0; i < draws; ++i)
            copy.next();
        return copy.state;
    }
};

// Tick numbers, from 0, of the ticks on which the scheduler fired.
std::vector<int> triggerTicks (Rig& rig, int ticks, double bpm, float transform, double driftPhase)
{
    std::vector<int> fired;
    for (int tick = 0; tick < ticks; ++tick)
    {
        const auto before = rig.engine.getSamplesUntilNextGrain();
        rig.schedule (bpm, transform, driftPhase);
        if (rig.engine.getSamplesUntilNextGrain() != before - 1)
            fired.push_back (tick);
    }
    return fired;
}

// The rendered output of a single grain on a constant capture, divided out to its envelope.
std::vector<float> renderedEnvelope (Rig& rig, const GrainEngine::Grain& grain)
{
    std::vector<float> envelope;
    for (int i = 0; i < grain.length; ++i)
        envelope.push_back (rig.engine.renderGrains (rig.capture).left / grain.gainLeft);
    return envelope;
}
} // namespace

TEST (GrainGenerator, IsXorshift32WithTwentyFourBitOutputs)
{
    GrainEngine engine;
    EXPECT_EQ (engine.getRandomState(), 0x8F3D2A17u);

    // 270369 is the first xorshift32 (13, 17, 5) output from the seed 1.
    engine.setRandomState (1);
    EXPECT_EQ (engine.nextRandom01(), 270369.0f / 16777216.0f);
    EXPECT_EQ (engine.getRandomState(), 270369u);

    // A zero state would stick at zero, so it restarts from the initial state.
    engine.setRandomState (0);
    EXPECT_EQ (engine.nextRandom01(), static_cast<float> (0x3D2A17) / 16777216.0f);
    EXPECT_EQ (engine.getRandomState(), 0x8F3D2A17u);

    Xorshift reference { 0xDEADBEEFu };
    engine.setRandomState (reference.state);
    for (int i = 0; i < 1000; ++i)
    {
        const auto draw = engine.nextRandom01();
        ASSERT_EQ (draw, reference.next());
        ASSERT_GE (draw, 0.0f);
        ASSERT_LT (draw, 1.0f);
    }
}

TEST (GrainScheduler, FiresAtTheFreeRateOrTheSyncedNoteValue)
{
    struct Case
    {
        const char* name;
        int rateSync;
        float grainRate, drift;
        double bpm, driftPhase;
        float transform;
        int period;
    };
    // At this phase the drift factor is at its peak, 1 + 0.1 x drift.
    const auto driftPeak = (juce::MathConstants<double>::halfPi - 0.65) / 0.81;
    const Case cases[] = {
        { "free 10 Hz", 0, 10.0f, 0.0f, kBpm, 0.0, 0.55f, 4800 },
        { "free 60 Hz", 0, 60.0f, 0.0f, kBpm, 0.0, 0.55f, 800 },
        { "1/4", 1, 14.0f, 0.0f, kBpm, 0.0, 0.55f, 24000 },
        { "1/8", 2, 14.0f, 0.0f, kBpm, 0.0, 0.55f, 12000 },
        { "1/16", 3, 14.0f, 0.0f, kBpm, 0.0, 0.55f, 6000 },
        { "1/32", 4, 14.0f, 0.0f, kBpm, 0.0, 0.55f, 3000 },
        { "sync beyond 1/32", 7, 14.0f, 0.0f, kBpm, 0.0, 0.55f, 3000 },
        { "1/8 at an invalid tempo", 2, 14.0f, 0.0f, 10.0, 0.0, 0.55f, 12000 },
        { "1/8 at 90 BPM", 2, 14.0f, 0.0f, 90.0, 0.0, 0.55f, 16000 },
        { "full drift lengthens by 10 %", 0, 10.0f, 100.0f, kBpm, driftPeak, 0.55f, 5280 },
        { "drift on the interval ignores transform", 0, 10.0f, 100.0f, kBpm, driftPeak, 0.0f, 5280 },
    };
    for (const auto& c : cases)
    {
        Rig rig (kRate);
        rig.parameters.rateSync = c.rateSync;
        rig.parameters.grainRate = c.grainRate;
        rig.parameters.drift = c.drift;

        const auto fired = triggerTicks (rig, 3 * c.period + 1, c.bpm, c.transform, c.driftPhase);
        EXPECT_EQ (fired, (std::vector<int> { 0, c.period, 2 * c.period, 3 * c.period })) << c.name;
    }
}

TEST (GrainScheduler, WorkedExampleTriggerWithDefaultParameters)
{
    Rig rig (kRate);
    rig.record (rig.capture.getLength() + 1000); // full, with the write index at 1000

    Xorshift draws { 0x2545F491u };
    rig.engine.setRandomState (draws.state);
    rig.schedule (kBpm, 0.55f, 0.0);

    // interval 3428.57 x (1 + 0.02 sin 0.65), about 3470.07 samples
    const auto interval = kRate / 14.0 * (1.0 + 0.02 * std::sin (0.65));
    const auto triggersPerSecond = kRate / interval;
    EXPECT_NEAR (triggersPerSecond, 13.8326, 1e-4);
    EXPECT_EQ (rig.engine.getSamplesUntilNextGrain(), 3470);
    ASSERT_EQ (rig.engine.countActiveGrains(), 2);

    const auto gain = 0.92 / std::sqrt (5864.0 / kRate * triggersPerSecond * 2.0);
    EXPECT_NEAR (gain, 0.5004, 5e-5);
    const auto panCentre = 0.38 * 0.11 * std::sin (2.35);

    // Start distances before jitter: base 18163.39, fanned out by -+131.94, plus a drift wobble of
    // sin(0.31) x 0.11 x 33600 for the second grain.
    const double centres[] = { 18031.45, 19422.83 };
    for (size_t k = 0; k < 2; ++k)
    {
        draws.next(); // the direction draw, which never reverses at reverse 0
        const auto jitter = 2.0 * static_cast<double> (draws.next()) - 1.0;
        const auto pan = panCentre + (2.0 * static_cast<double> (draws.next()) - 1.0) * 0.35 * 0.55;

        const auto grain = rig.engine.getGrains()[k];
        EXPECT_TRUE (grain.active);
        EXPECT_EQ (grain.increment, 1.0);
        EXPECT_EQ (grain.age, 0);
        EXPECT_EQ (grain.length, 5864);
        EXPECT_EQ (grain.fadeLength, 1801);
        EXPECT_NEAR (rig.backOf (grain), centres[k] + jitter * 2640.0, 0.01) << k;
        EXPECT_NEAR (grain.gainLeft, (1.0 - 0.82 * std::max (pan, 0.0)) * gain, 1e-5) << k;
        EXPECT_NEAR (grain.gainRight, (1.0 + 0.82 * std::min (pan, 0.0)) * gain, 1e-5) << k;
    }
    EXPECT_EQ (rig.engine.getRandomState(), draws.state);
}

TEST (GrainScheduler, TransformZeroGivesPlainCentredForwardGrainsFromTheNewestMaterial)
{
    Rig rig (kRate);
    rig.parameters.density = 1;
    rig.parameters.reverse = 100.0f;
    rig.parameters.spread = 100.0f;
    rig.parameters.jitter = 100.0f;
    rig.parameters.position = 100.0f;
    rig.parameters.drift = 100.0f;
    rig.record (3 * 48000);

    for (const auto driftPhase : { 0.0, 1.0, 2.5, 4.0, 6.0 })
    {
        rig.engine.reset();
        rig.schedule (kBpm, 0.0f, driftPhase);
        ASSERT_EQ (rig.engine.countActiveGrains(), 1);

        const auto grain = rig.engine.getGrains()[0];
        EXPECT_EQ (grain.increment, 1.0);
        EXPECT_EQ (grain.gainLeft, grain.gainRight);
        EXPECT_EQ (grain.length, 5760);
        EXPECT_EQ (rig.backOf (grain), 5760.0 + 16.0) << driftPhase;
    }
}

TEST (GrainScheduler, FullReverseAtFullTransformReversesEveryGrain)
{
    Rig rig (kRate);
    rig.parameters.reverse = 100.0f;
    rig.parameters.density = 6;
    rig.parameters.grainRate = 60.0f;
    rig.record (2 * 48000);

    int peak = 0;
    for (int tick = 0; tick < 24000; ++tick)
    {
        rig.schedule (kBpm, 1.0f, 0.0);
        for (const auto& grain : rig.engine.getGrains())
            ASSERT_TRUE (! grain.active || grain.increment == -1.0);
        peak = std::max (peak, rig.engine.countActiveGrains());
        rig.engine.renderGrains (rig.capture);
    }
    EXPECT_GT (peak, 0);
}

TEST (GrainScheduler, GrainsOfABurstFanOutAroundTheBase)
{
    Rig rig (kRate);
    rig.parameters.density = 3;
    rig.parameters.jitter = 0.0f;
    rig.parameters.drift = 0.0f;
    rig.parameters.position = 50.0f;
    rig.record (5 * 48000);

    rig.schedule (kBpm, 1.0f, 0.0);
    ASSERT_EQ (rig.engine.countActiveGrains(), 3);
    const auto& grains = rig.engine.getGrains();
    const auto step = 0.045 * grains[0].length;
    EXPECT_NEAR (rig.backOf (grains[1]) - rig.backOf (grains[0]), step, 1e-6);
    EXPECT_NEAR (rig.backOf (grains[2]) - rig.backOf (grains[1]), step, 1e-6);
}

TEST (GrainScheduler, StartsOnlyWithEnoughCapturedMaterial)
{
    struct Case
    {
        const char* name;
        double rate;
        float grainSize, captureLength;
        int captured;
        bool starts;
    };
    // At 1 kHz an 8 ms grain is the 8-sample minimum, which needs little material.
    const Case cases[] = {
        { "64 frames are never enough", 1000.0, 8.0f, 1.0f, 64, false },
        { "65 frames are", 1000.0, 8.0f, 1.0f, 65, true },
        // 800 ms is 38400 samples; the material must exceed 38424 frames beyond the 8 newest.
        { "800 ms from 40000 frames", kRate, 800.0f, 1.0f, 40000, true },
        { "800 ms from 38000 frames", kRate, 800.0f, 1.0f, 38000, false },
        { "800 ms, available just at the limit", kRate, 800.0f, 1.0f, 38432, false },
        { "800 ms, available just above the limit", kRate, 800.0f, 1.0f, 38433, true },
        // At 100 Hz an 800 ms grain needs more than the 100 frames a 1 s capture length reaches.
        { "1 s reach at 100 Hz", 100.0, 800.0f, 1.0f, 2048, false },
        { "2 s reach at 100 Hz", 100.0, 800.0f, 2.0f, 2048, true },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.rate);
        rig.parameters.grainSize = c.grainSize;
        rig.parameters.captureLength = c.captureLength;
        rig.parameters.density = 1;
        rig.record (c.captured);

        const Xorshift draws { rig.engine.getRandomState() };
        rig.schedule (kBpm, 0.0f, 0.0);
        EXPECT_EQ (rig.engine.countActiveGrains(), c.starts ? 1 : 0) << c.name;

        // Below 65 frames nothing is drawn; too little material still takes the direction draw.
        const auto expectedDraws = c.starts ? 3 : (c.captured < 65 ? 0 : 1);
        EXPECT_EQ (rig.engine.getRandomState(), draws.after (expectedDraws)) << c.name;
    }
}

TEST (GrainVoices, FadesFollowSmoothAndTheEnvelopeIsSymmetric)
{
    struct Case
    {
        float smooth;
        int fadeLength;
    };
    // 25 ms at 40 kHz is a 1000-sample grain.
    for (const auto& c : { Case { 0.0f, 25 }, Case { 62.0f, 307 }, Case { 100.0f, 480 } })
    {
        Rig rig (40000.0);
        const auto grain = rig.spawnOne (25.0f, c.smooth, 2000);
        ASSERT_EQ (grain.length, 1000);
        EXPECT_EQ (grain.fadeLength, c.fadeLength) << c.smooth;

        const auto envelope = renderedEnvelope (rig, grain);
        const auto fade = static_cast<size_t> (c.fadeLength);
        EXPECT_EQ (envelope.front(), 0.0f);
        for (size_t i = 1; i <= fade; ++i)
            ASSERT_LT (envelope[i - 1], envelope[i]) << "rising at " << i;
        for (size_t i = fade; i < envelope.size() - fade; ++i)
            ASSERT_EQ (envelope[i], 1.0f) << "flat at " << i;
        for (size_t i = 0; i < envelope.size(); ++i)
            ASSERT_EQ (envelope[i], envelope[envelope.size() - 1 - i]) << "symmetric at " << i;
        EXPECT_EQ (rig.engine.countActiveGrains(), 0);
    }
}

TEST (GrainVoices, ShortestGrainsNeverClick)
{
    struct Case
    {
        float smooth;
        int fadeLength;
        std::vector<float> envelope;
    };
    // The second grain stores a fade of 4, but each rendered fade stops at (8 - 1) / 2 = 3 samples.
    const Case cases[] = {
        { 0.0f, 1, { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f } },
        { 100.0f, 4, { 0.0f, 0.25f, 0.75f, 1.0f, 1.0f, 0.75f, 0.25f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        Rig rig (1000.0);
        const auto grain = rig.spawnOne (8.0f, c.smooth, 100);
        ASSERT_EQ (grain.length, 8);
        EXPECT_EQ (grain.fadeLength, c.fadeLength);

        const auto envelope = renderedEnvelope (rig, grain);
        for (size_t i = 0; i < envelope.size(); ++i)
            EXPECT_NEAR (envelope[i], c.envelope[i], 1e-6f) << "smooth " << c.smooth << ", sample " << i;
        EXPECT_FALSE (rig.engine.getGrains()[0].active);
    }
}

TEST (GrainVoices, EveryGrainFollowsItsOwnEnvelopeWhileBurstsOverlap)
{
    // At 1 kHz: bursts of three 400-sample grains every 17 samples, with wide fades and spread pans,
    // read from a capture of ones, so each sum is the envelopes times the gains.
    Rig rig (1000.0);
    rig.parameters.grainSize = 400.0f;
    rig.parameters.grainRate = 60.0f;
    rig.parameters.density = 3;
    rig.parameters.smooth = 100.0f;
    rig.parameters.spread = 100.0f;
    rig.parameters.drift = 0.0f;
    rig.recordConstant (1500, 1.0f);

    const auto envelopeOf = [] (const GrainEngine::Grain& grain)
    {
        const auto fade = std::min (grain.fadeLength, std::max ((grain.length - 1) / 2, 1));
        const auto fadeGain = [fade] (int offset) {
            return 0.5f -
                   0.5f * std::cos (3.14159265f * static_cast<float> (offset) / static_cast<float> (fade));
        };
        auto envelope = 1.0f;
        if (grain.age < fade)
            envelope = fadeGain (grain.age);
        if (grain.length - grain.age - 1 < fade)
            envelope *= fadeGain (grain.length - grain.age - 1);
        return envelope;
    };

    auto mostGrains = 0;
    for (int tick = 0; tick < 900; ++tick)
    {
        rig.schedule (kBpm, 1.0f, 0.0);
        StereoSample expected;
        for (const auto& grain : rig.engine.getGrains())
            if (grain.active)
            {
                expected.left += envelopeOf (grain) * grain.gainLeft;
                expected.right += envelopeOf (grain) * grain.gainRight;
            }
        mostGrains = std::max (mostGrains, rig.engine.countActiveGrains());

        // The voices' lanes add in their own order and their fades are a polynomial, so the sums
        // match within a few float roundings of their size.
        const auto sum = rig.engine.renderGrains (rig.capture);
        ASSERT_NEAR (sum.left, expected.left, 1e-6f * std::max (1.0f, std::abs (expected.left)))
            << "tick " << tick;
        ASSERT_NEAR (sum.right, expected.right, 1e-6f * std::max (1.0f, std::abs (expected.right)))
            << "tick " << tick;
    }
    EXPECT_GE (mostGrains, 60) << "bursts at every stage of their fades must overlap";
}

TEST (GrainVoices, ReadTheCaptureAcrossTheRingsEndLikeTheInterpolatedRead)
{
    struct Case
    {
        const char* name;
        float reverse;
        int writeIndex;
    };
    // At 100 Hz the ring is 2048 frames and these settings start grains 327.77 frames back, so the
    // write indices put a forward grain just before the end and a reverse one just after the start.
    for (const auto& c : { Case { "forward", 0.0f, 287 }, Case { "reverse", 100.0f, 358 } })
    {
        Rig rig (100.0);
        rig.parameters.grainSize = 800.0f;
        rig.parameters.captureLength = 8.0f;
        rig.parameters.position = 33.3f;
        rig.parameters.jitter = 0.0f;
        rig.parameters.drift = 0.0f;
        rig.parameters.smooth = 0.0f;
        rig.parameters.density = 1;
        rig.parameters.reverse = c.reverse;
        rig.record (rig.capture.getLength() + c.writeIndex);

        rig.schedule (kBpm, 1.0f, 0.0);
        ASSERT_EQ (rig.engine.countActiveGrains(), 1);
        const auto grain = rig.engine.getGrains()[0];
        const auto end = grain.position + grain.increment * grain.length;
        ASSERT_TRUE (end < 0.0 || end > rig.capture.getLength()) << c.name << " must cross the ring's end";
        ASSERT_NE (grain.position, std::floor (grain.position)) << c.name << " must read between frames";

        // Away from the fades the envelope is 1, so each sum is one interpolated read times the gain.
        auto position = grain.position;
        for (int age = 0; age < grain.length; ++age)
        {
            const auto sum = rig.engine.renderGrains (rig.capture);
            if (age >= grain.fadeLength && age < grain.length - grain.fadeLength)
            {
                const auto& buffer = rig.capture.getBuffer();
                ASSERT_EQ (sum.left,
                           readInterpolated (buffer.getReadPointer (0), buffer.getNumSamples(), position) *
                               grain.gainLeft)
                    << c.name << age;
                ASSERT_EQ (sum.right,
                           readInterpolated (buffer.getReadPointer (1), buffer.getNumSamples(), position) *
                               grain.gainRight)
                    << c.name << age;
            }
            position = wrapPosition (position + grain.increment, rig.capture.getLength());
        }
    }
}

TEST (GrainVoices, PoolNeverExceedsItsSlotsAndStartedGrainsPlayToTheirEnd)
{
    Rig rig (kRate);
    rig.parameters.grainSize = 800.0f;
    rig.parameters.grainRate = 60.0f;
    rig.parameters.density = 6;
    rig.record (5 * 48000);

    auto previous = rig.engine.getGrains();
    int peak = 0, started = 0, finished = 0;
    for (int tick = 0; tick < 72000; ++tick)
    {
        rig.schedule (kBpm, 0.55f, 0.0);
        rig.engine.renderGrains (rig.capture);

        const auto& grains = rig.engine.getGrains();
        int active = 0;
        for (size_t slot = 0; slot < grains.size(); ++slot)
        {
            const auto& before = previous[slot];
            const auto& now = grains[slot];
            active += now.active ? 1 : 0;
            if (before.active)
            {
                // A running grain is neither replaced nor cut short: it plays on, or its last sample
                // was the one just rendered.
                if (now.active)
                {
                    ASSERT_EQ (now.length, before.length) << "slot " << slot;
                    ASSERT_EQ (now.age, before.age + 1) << "slot " << slot;
                }
                else
                {
                    ASSERT_EQ (before.age + 1, before.length) << "slot " << slot;
                    ++finished;
                }
            }
            else if (now.active)
            {
                ASSERT_EQ (now.age, 1);
                ++started;
            }
        }
        ASSERT_EQ (active, rig.engine.countActiveGrains());
        ASSERT_LE (active, GrainEngine::kMaxGrains);
        peak = std::max (peak, active);
        previous = grains;
    }
    EXPECT_EQ (peak, GrainEngine::kMaxGrains);
    EXPECT_GT (finished, 0);
    EXPECT_GT (started, GrainEngine::kMaxGrains);
}

TEST (GrainVoices, ResetIdlesEverySlotAndKeepsTheGenerator)
{
    Rig rig (kRate);
    rig.record (48000);
    for (int tick = 0; tick < 10000; ++tick)
    {
        rig.schedule (kBpm, 0.55f, 0.0);
        rig.engine.renderGrains (rig.capture);
    }
    ASSERT_GT (rig.engine.countActiveGrains(), 0);
    const auto state = rig.engine.getRandomState();

    rig.engine.reset();
    EXPECT_EQ (rig.engine.countActiveGrains(), 0);
    EXPECT_EQ (rig.engine.getSamplesUntilNextGrain(), 0);
    EXPECT_EQ (rig.engine.getRandomState(), state);
    for (const auto& grain : rig.engine.getGrains())
    {
        EXPECT_FALSE (grain.active);
        EXPECT_EQ (grain.position, 0.0);
        EXPECT_EQ (grain.increment, 1.0);
        EXPECT_EQ (grain.age, 0);
        EXPECT_EQ (grain.length, 1);
        EXPECT_EQ (grain.fadeLength, 1);
        EXPECT_EQ (grain.gainLeft, 1.0f);
        EXPECT_EQ (grain.gainRight, 1.0f);
    }
    const auto silent = rig.engine.renderGrains (rig.capture);
    EXPECT_EQ (silent.left, 0.0f);
    EXPECT_EQ (silent.right, 0.0f);
}

// Every read of every grain, at every sample, lies among the frames captured since the last reset
// and within the capture length, and never reaches the frame the next write replaces: forward and
// reverse grains alike, while the capture fills, runs full, is frozen, or is cut shorter while frozen.
TEST (GrainVoices, EveryReadStaysInsideTheCapturedWindow)
{
    enum class Capture
    {
        filling,
        running,
        frozen,
        cutWhileFrozen
    };
    struct Scenario
    {
        const char* name;
        Capture capture;
    };
    const Scenario scenarios[] = { { "filling", Capture::filling },
                                   { "full and running", Capture::running },
                                   { "full and frozen", Capture::frozen },
                                   { "length cut while frozen", Capture::cutWhileFrozen } };

    for (const auto& scenario : scenarios)
        for (const auto reverse : { 0.0f, 100.0f })
            for (const auto position : { 0.0f, 80.0f, 100.0f })
            {
                SCOPED_TRACE (juce::String (scenario.name) + (reverse > 0.0f ? ", reverse" : ", forward") +
                              ", position " + juce::String (position));
                Rig rig (kRate);
                rig.parameters.grainSize = 200.0f;
                rig.parameters.grainRate = 30.0f;
                rig.parameters.density = 4;
                rig.parameters.jitter = 100.0f;
                rig.parameters.drift = 100.0f;
                rig.parameters.captureLength = scenario.capture == Capture::cutWhileFrozen ? 8.0f : 3.0f;
                rig.parameters.position = position;
                rig.parameters.reverse = reverse;

                // Old material everywhere in the ring: a read of it would go unnoticed by ear.
                rig.record (rig.capture.getLength() + 1000);
                if (scenario.capture == Capture::filling)
                    rig.capture.reset();

                const auto frozen =
                    scenario.capture == Capture::frozen || scenario.capture == Capture::cutWhileFrozen;
                const auto seconds = 3.0;
                auto checkFrom = 0;
                auto grainsChecked = 0;
                auto driftPhase = 0.0;
                for (int tick = 0; tick < static_cast<int> (seconds * kRate); ++tick)
                {
                    if (scenario.capture == Capture::cutWhileFrozen && tick == static_cast<int> (0.5 * kRate))
                    {
                        rig.parameters.captureLength = 1.0f;
                        // Grains started before the cut may finish where they are.
                        checkFrom = tick + static_cast<int> (0.3 * kRate);
                    }
                    driftPhase = std::fmod (driftPhase + 0.0005, 6.2831853);
                    rig.schedule (kBpm, 1.0f, driftPhase);

                    if (tick >= checkFrom)
                    {
                        const auto window = std::min (
                            rig.capture.getCapturedSamples(),
                            static_cast<int> (static_cast<double> (rig.parameters.captureLength) * kRate));
                        for (const auto& grain : rig.engine.getGrains())
                        {
                            if (! grain.active)
                                continue;
                            const auto frame = std::floor (grain.position);
                            const auto farthest =
                                wrapPosition (rig.capture.getWriteIndex() - frame, rig.capture.getLength());
                            ASSERT_GE (farthest - 1.0, 1.0)
                                << "tick " << tick << ": reads the frame being replaced";
                            ASSERT_LE (farthest, window) << "tick " << tick << ": reads outside the window";
                            ++grainsChecked;
                        }
                    }
                    rig.engine.renderGrains (rig.capture);
                    if (! frozen)
                        rig.record (1);
                }
                EXPECT_GT (grainsChecked, 10000) << "grains must have played";
            }
}

// With the host's grid locked, every synced trigger falls within one sample after a multiple of the
// note value, counted from the host's position 0: wherever playback starts, after a loop back,
// through a tempo change, for any block size.
TEST (GrainScheduler, LockedToTheHostGridEveryTriggerFallsOnTheGrid)
{
    struct Scenario
    {
        const char* name;
        double startBeat;
        bool loops;        // from beat 8 back to beat 4
        bool changesTempo; // to 1.37 times the tempo at the block nearest beat 6
    };
    const Scenario scenarios[] = { { "from beat 0", 0.0, false, false },
                                   { "from beat 0.37", 0.37, false, false },
                                   { "from beat 3.9", 3.9, false, false },
                                   { "looping 8 to 4", 0.37, true, false },
                                   { "changing tempo", 0.37, false, true } };
    constexpr std::array<double, 4> kStep { 1.0, 0.5, 0.25, 0.125 };

    for (int sync = 1; sync <= 4; ++sync)
        for (const auto startBpm : { 90.0, 120.0, 174.0 })
            for (const auto block : { 64, 512, 1013 })
                for (const auto& scenario : scenarios)
                {
                    SCOPED_TRACE (juce::String (scenario.name) + ", sync " + juce::String (sync) + ", " +
                                  juce::String (startBpm) + " BPM, blocks of " + juce::String (block));
                    Rig rig (kRate);
                    rig.parameters.rateSync = sync;
                    rig.parameters.drift = 100.0f; // bends free intervals, never grid ones
                    rig.engine.setParameters (rig.parameters);
                    const auto step = kStep[static_cast<size_t> (sync - 1)];

                    auto bpm = startBpm;
                    auto ppq = scenario.startBeat;
                    auto looped = false, tempoChanged = false;
                    auto triggers = 0;
                    auto previousGridIndex = -1.0;
                    while (ppq < 12.0)
                    {
                        if (scenario.loops && ! looped && ppq >= 8.0)
                        {
                            ppq -= 4.0;
                            looped = true;
                            previousGridIndex = -1.0;
                        }
                        if (scenario.changesTempo && ! tempoChanged && ppq >= 6.0)
                        {
                            bpm *= 1.37;
                            tempoChanged = true;
                        }
                        const auto samplesPerQuarter = kRate * 60.0 / bpm;
                        rig.engine.lockToHostGrid (ppq, samplesPerQuarter);
                        for (int i = 0; i < block; ++i)
                        {
                            const auto before = rig.engine.getSamplesUntilNextGrain();
                            rig.schedule (bpm, 1.0f, 1.0);
                            if (rig.engine.getSamplesUntilNextGrain() <= before - 1)
                                continue;

                            // A trigger: the sample plays at this position, at most one sample past
                            // a grid point, and the next grid point after the previous trigger's.
                            const auto position = ppq + i / samplesPerQuarter;
                            const auto gridIndex = std::floor (position / step + 1.0e-9);
                            ASSERT_LT ((position - gridIndex * step) * samplesPerQuarter, 1.0)
                                << "at beat " << position;
                            if (previousGridIndex >= 0.0)
                            {
                                ASSERT_EQ (gridIndex, previousGridIndex + 1.0) << "at beat " << position;
                            }
                            previousGridIndex = gridIndex;
                            ++triggers;
                        }
                        ppq += block / samplesPerQuarter;
                    }
                    EXPECT_GE (triggers, static_cast<int> ((12.0 - scenario.startBeat) / step) - 1);
                }
}

// A new preparation leaves the host's grid, so its reset restarts the countdown at once, as it does
// without the lock; the next playing block locks again.
TEST (GrainScheduler, PreparingAgainLeavesTheHostGrid)
{
    Rig rig (kRate);
    rig.parameters.rateSync = 2;
    rig.engine.setParameters (rig.parameters);
    rig.engine.lockToHostGrid (0.37, kRate * 60.0 / kBpm);
    ASSERT_GT (rig.engine.getSamplesUntilNextGrain(), 1000);

    rig.engine.prepare (kRate, 512);
    rig.engine.reset();
    EXPECT_EQ (rig.engine.getSamplesUntilNextGrain(), 0);
}
