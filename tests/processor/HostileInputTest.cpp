// What hosts and signals throw at a plug-in: extreme samples, odd sample rates and block sizes,
// broken play heads and layout changes. Nothing may crash, and the output must recover.

#include "support/BusLayouts.h"
#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Every value sits at an end of the range that ParameterLayoutTest lists; hpf at its top (5000)
// and lpf at its bottom (400) cross, so the two filters leave no passband.
const std::vector<std::pair<const char*, float>> kExtremeSettings {
    { "transform", 100 }, { "grainSize", 800 }, { "grainRate", 60 }, { "density", 6 },     { "feedback", 85 },
    { "motion", 100 },    { "diffuse", 100 },   { "space", 100 },    { "spaceSize", 100 }, { "color", 100 },
    { "width", 200 },     { "output", 12 },     { "hpf", 5000 },     { "lpf", 400 },       { "reverse", 100 },
};

// Stops at the first NaN or infinity in any channel; a buffer with no channels or no samples
// counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

// Takes the largest absolute sample over all channels; an empty buffer gives 0.
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    auto peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));
    return peak;
}

struct HostileSignal
{
    const char* name;
    // Called with the channel and the sample's running index, so patterns continue across blocks.
    std::function<float (int, long long)> signal;
};

// In "1e30" the sign flips each sample and the channels are in antiphase: channel 0 is +1e30 at
// even indices, channel 1 at odd. The denormal values lie below the smallest normal float. The
// square wave holds 50 samples high then 50 low, so samples 0 to 49 are 1 and 50 to 99 are -1.
const std::vector<HostileSignal> kHostileSignals {
    { "NaN", [] (int, long long) { return std::numeric_limits<float>::quiet_NaN(); } },
    { "infinity", [] (int c, long long)
      { return c == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity(); } },
    { "1e30", [] (int c, long long i) { return (i % 2 == c ? 1.0e30f : -1.0e30f); } },
    { "denormals", [] (int, long long i) { return (i % 2 == 0 ? 1.0e-40f : -1.0e-42f); } },
    { "full-scale square", [] (int, long long i) { return (i / 50) % 2 == 0 ? 1.0f : -1.0f; } },
    { "DC", [] (int, long long) { return 1.0f; } },
};

// Amplitude 0.3, so the clean output has a known level to recover to.
const auto kMusic = [] (int channel, long long i)
{ return sineAt (i, channel == 0 ? 220.0 : 330.0, 48000.0, 0.3f); };
} // namespace

// After any hostile burst the output is finite at every sample, and within a couple of seconds
// of clean input the effect sounds again as it did before.
TEST (HostileInput, EveryStageRecoversFromExtremeSamples)
{
    // Each hostile signal gets a fresh harness, so damage from one burst cannot carry into the
    // next case.
    for (const auto& hostile : kHostileSignals)
    {
        SCOPED_TRACE (hostile.name);
        ProcessorHarness harness;
        for (const auto& [id, value] : kExtremeSettings)
            harness.set (id, value);
        // The effect runs on clean music at the extreme settings before the burst, so the burst
        // lands on a working state.
        harness.run (100, kMusic);

        harness.run (20, hostile.signal);
        auto recovered = false;
        // Recovery counts only after block 200, so every block up to then must merely stay finite;
        // the loop ends at the first later block whose peak is audible (over 0.01) yet not blown
        // up (under 100).
        for (int block = 0; block < 400 && ! recovered; ++block)
        {
            const auto output = harness.process (512, kMusic);
            ASSERT_TRUE (allFinite (output)) << "block " << block;
            recovered = block > 200 && peakOf (output) > 0.01f && peakOf (output) < 100.0f;
        }
        EXPECT_TRUE (recovered);
        // A nonzero grain count shows the grain engine still produces after the burst rather than
        // having been shut down.
        EXPECT_GT (harness.processor.getActiveGrainCount(), 0);
    }
}

// At a transform just above inaudible, the input reaches the color stage almost unscaled; the largest
// finite samples must not leave it producing NaN for good.
TEST (HostileInput, LargestFiniteSamplesAtATouchOfTransformRecover)
{
    ProcessorHarness harness;
    harness.set ({ { "transform", 0.01f }, { "color", 100.0f } });
    harness.run (20, kMusic);
    // The largest finite float, alternating in sign each sample and between channels.
    harness.run (2, [] (int c, long long i)
                 { return (i % 2 == c ? 1.0f : -1.0f) * std::numeric_limits<float>::max(); });
    harness.run (10, kMusic);
    const auto output = harness.process (512, kMusic);
    EXPECT_TRUE (allFinite (output));
    // Below 1 means the output is back near the music's 0.3 level rather than held at a huge
    // value.
    EXPECT_LT (peakOf (output), 1.0f);
}

TEST (HostileInput, MaximumFeedbackWithFreezeTogglingStaysBounded)
{
    ProcessorHarness harness;
    harness.set ("transform", 100.0f);
    harness.set ("feedback", 85.0f);
    harness.set ("density", 6.0f);
    harness.set ("grainRate", 60.0f);
    // Freeze is on for rounds 0, 3, 6 and so on, so it switches on for one round and off for two,
    // ten times over.
    for (int round = 0; round < 30; ++round)
    {
        harness.set ("freeze", round % 3 == 0 ? 1.0f : 0.0f);
        for (int block = 0; block < 20; ++block)
        {
            // Full-scale DC keeps feedback fed with the largest steady input.
            const auto output = harness.process (512, [] (int, long long) { return 1.0f; });
            ASSERT_TRUE (allFinite (output));
            ASSERT_LT (peakOf (output), 16.0f) << "grains read a capture clamped to 4";
        }
    }
}

TEST (HostileHost, OddSampleRatesPrepareAndProcess)
{
    // 0, NaN, 1 and a negative rate are invalid; the rest span from 8 kHz to 384 kHz.
    for (const auto rate : { 0.0, std::nan (""), 1.0, -48000.0, 8000.0, 22050.0, 192000.0, 384000.0 })
    {
        OrvaneAudioProcessor processor;
        processor.prepareToPlay (rate, 256);
        // A rate is kept only when finite and above 1; for 1.0 the test is false, so 44100 is
        // expected, as for 0, NaN and -48000.
        const auto expectedRate = std::isfinite (rate) && rate > 1.0 ? rate : 44100.0;
        EXPECT_DOUBLE_EQ (processor.getCurrentSampleRate(), expectedRate) << rate;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 50; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (channel, i, kMusic (channel, block * 256 + i));
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << rate;
        }
    }
}

TEST (HostileHost, UnpreparedReleasedAndResizedBlocks)
{
    OrvaneAudioProcessor processor;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 64);
    // A single 0.5 impulse at sample 3 shows whether an unprepared processor touches the block.
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f) << "unprepared blocks pass through";

    for (const auto maximumBlock : { 512, 64, 4096, 1 })
    {
        processor.prepareToPlay (48000.0, maximumBlock);
        // Sizes run past the prepared maximum; PipelineTest shows 16384 processed and 16385 left
        // alone.
        for (const auto size : { 0, 1, maximumBlock, maximumBlock + 1, 16384, 16385 })
        {
            juce::AudioBuffer<float> block (2, size);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                    block.setSample (channel, i, kMusic (channel, i));
            processor.processBlock (block, midi);
            ASSERT_TRUE (allFinite (block)) << size;
        }
        processor.releaseResources();
        // Processing after releaseResources must stay finite; the next round prepares again, so
        // prepare and release alternate four times.
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
    }
}

TEST (HostileHost, BrokenPlayHeadsFallBackToSafeValues)
{
    ProcessorHarness harness;
    TestPlayHead playHead;
    harness.processor.setPlayHead (&playHead);
    // Rate Sync 4 selects a synced rate, so the play head's tempo is read every block.
    harness.set ("rateSync", 4.0f);

    juce::Random random (3);
    for (int block = 0; block < 300; ++block)
    {
        // Position is missing every 7th block and the transport stopped every 5th, so these cycles
        // drift against the 4-block tempo cycle.
        playHead.hasPosition = block % 7 != 0;
        playHead.info = {};
        playHead.info.setIsPlaying (block % 5 != 0);
        switch (block % 4)
        {
            case 0:
                playHead.info.setBpm (std::nan (""));
                break;
            case 1:
                playHead.info.setBpm (1.0e9);
                break;
            case 2:
                break;
            default:
                playHead.info.setBpm (0.0);
                break;
        }
        // The random value is drawn every block, and the seed of 3 makes the run repeat.
        const auto positions = { std::nan (""), -1.0e12, 1.0e12, random.nextDouble() * 100.0 };
        // The index uses the same block % 4 as the tempo switch, so NaN position always pairs with
        // NaN tempo and the random position with no tempo.
        playHead.info.setPpqPosition (*(positions.begin() + block % 4));

        const auto output = harness.process (512, kMusic);
        ASSERT_TRUE (allFinite (output));
        // None of the tempos offered is valid, so the processor must report 120 after every block.
        ASSERT_DOUBLE_EQ (harness.processor.getHostBpm(), 120.0);
    }
    // The play head is destroyed before the harness, so the processor must drop its pointer first.
    harness.processor.setPlayHead (nullptr);
}

TEST (HostileHost, LayoutSwitchesBetweenMonoAndStereo)
{
    OrvaneAudioProcessor processor;
    juce::MidiBuffer midi;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    for (int round = 0; round < 6; ++round)
    {
        // Even rounds are mono and odd rounds stereo, so the layout switches every round.
        const auto channels = round % 2 == 0 ? 1 : 2;
        ASSERT_TRUE (
            processor.setBusesLayout (channels == 1 ? layoutOf (mono, mono) : layoutOf (stereo, stereo)));
        // Rounds 2 and 5 skip prepareToPlay, so the processor must handle a layout change without
        // being prepared again.
        if (round % 3 != 2)
            processor.prepareToPlay (48000.0, 512);

        // Hosts may also hand over buffers with fewer or more channels than the layout.
        for (const auto bufferChannels : { channels, 1, 2, 4 })
        {
            juce::AudioBuffer<float> buffer (bufferChannels, 512);
            for (int channel = 0; channel < bufferChannels; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, kMusic (channel, i));
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer));
        }
    }
}
