// Fixed renders through the whole processor, compared bit for bit with the recorded ones in
// golden_renders.txt, so that work on speed cannot change a single output sample unnoticed.
// After a deliberate change of the sound, rewrite the file with
//     ORVANE_UPDATE_GOLDEN=1 ./build/tests/orvane_tests --gtest_filter='GoldenRenders.*'
// and commit it on its own, saying why the sound changed.

#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kBlocks = 282;                                   // just over 3 s
constexpr double kSamplesPerBeat = kSampleRate * 60.0 / 120.0; // the synced case plays at 120 BPM
constexpr std::uint32_t kSeed = 0x5EED0A11u;
constexpr std::array<int, 4> kProbeSamples { 24000, 60000, 96000, 144000 };

struct GoldenCase
{
    const char* name;
    EngineSettings settings;
    int channels = 2;
    int freezeFromBlock = -1;     // -1: never frozen
    bool playing = false;         // a 120 BPM host transport, playing from the first block
    const char* preset = nullptr; // a factory preset loaded before the settings
};

// The finishing effects one at a time: at full transform, with the reverb's default share removed.
GoldenCase alone (const char* name, const char* effect)
{
    return { name, { { "transform", 100.0f }, { "space", 0.0f }, { effect, 100.0f } } };
}

std::vector<GoldenCase> goldenCases()
{
    return {
        { "defaults", {} },
        { "transform0", { { "transform", 0.0f } } },
        { "transform100", { { "transform", 100.0f } } },
        { "heaviest", heaviestSettings() },
        { "reverse", { { "transform", 100.0f }, { "reverse", 100.0f } } },
        { "freezePartWay", {}, 2, 150 },
        { "feedbackMax", { { "transform", 100.0f }, { "feedback", 85.0f } } },
        alone ("motionAlone", "motion"),
        alone ("diffuseAlone", "diffuse"),
        alone ("colorAlone", "color"),
        alone ("spaceAlone", "space"),
        { "mono", {}, 1 },
        // Grains locked to a running host transport: a factory preset triggering on sixteenths.
        { "pulseDust", {}, 2, -1, true, "Pulse Dust" },
    };
}

struct Render
{
    std::vector<std::vector<float>> channels;
    int activeGrainsAtEnd = 0;
};

Render render (const GoldenCase& goldenCase, GrainEngine::VoiceLoop voiceLoop = GrainEngine::VoiceLoop::lanes)
{
    ProcessorHarness harness (kSampleRate, kBlockSize, goldenCase.channels);
    TestPlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    if (goldenCase.playing)
        harness.processor.setPlayHead (&playHead);

    if (goldenCase.preset != nullptr)
        harness.processor.loadFactoryPreset (goldenCase.preset);
    harness.set (goldenCase.settings);
    harness.processor.prepareToPlay (kSampleRate, kBlockSize);
    harness.processor.setGrainRandomState (kSeed);
    harness.processor.setGrainVoiceLoop (voiceLoop);

    Render result;
    result.channels.resize (static_cast<size_t> (goldenCase.channels));
    for (int block = 0; block < kBlocks; ++block)
    {
        if (block == goldenCase.freezeFromBlock)
            harness.set ("freeze", 1.0f);
        playHead.info.setPpqPosition (static_cast<double> (harness.samplesProcessed) / kSamplesPerBeat);

        const auto buffer = harness.process (kBlockSize, pluckAt);
        for (int channel = 0; channel < goldenCase.channels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            auto& recorded = result.channels[static_cast<size_t> (channel)];
            recorded.insert (recorded.end(), samples, samples + kBlockSize);
        }
    }
    result.activeGrainsAtEnd = harness.processor.getActiveGrainCount();
    return result;
}

// 64-bit FNV-1a over the little-endian bytes of every sample, channel after channel.
std::uint64_t hashSamples (const std::vector<std::vector<float>>& channels)
{
    auto hash = 0xcbf29ce484222325ull;
    for (const auto& samples : channels)
        for (const auto sample : samples)
        {
            std::uint32_t bits = 0;
            std::memcpy (&bits, &sample, sizeof (bits));
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xFFu;
                hash *= 0x100000001b3ull;
            }
        }
    return hash;
}

juce::String exact (float value)
{
    return juce::String::formatted ("%.9g", static_cast<double> (value));
}

// One line per render: the hash decides, the rest helps to see what changed when it differs.
juce::String summarise (const GoldenCase& goldenCase)
{
    const auto output = render (goldenCase);

    auto peak = 0.0f;
    auto sumOfSquares = 0.0;
    for (const auto& samples : output.channels)
        for (const auto sample : samples)
        {
            peak = std::max (peak, std::abs (sample));
            sumOfSquares += static_cast<double> (sample) * static_cast<double> (sample);
        }
    const auto count = static_cast<double> (output.channels.size() * output.channels.front().size());
    const auto hash = static_cast<juce::int64> (hashSamples (output.channels));

    juce::String line (goldenCase.name);
    line << " " << juce::String::toHexString (hash).paddedLeft ('0', 16) << " peak=" << exact (peak)
         << " rms=" << exact (static_cast<float> (std::sqrt (sumOfSquares / count)))
         << " grains=" << output.activeGrainsAtEnd;
    for (size_t channel = 0; channel < output.channels.size(); ++channel)
    {
        line << (channel == 0 ? " left=" : " right=");
        for (size_t probe = 0; probe < kProbeSamples.size(); ++probe)
            line << (probe == 0 ? "" : ",")
                 << exact (output.channels[channel][static_cast<size_t> (kProbeSamples[probe])]);
    }
    return line;
}

juce::File goldenFile()
{
    return juce::File (ORVANE_GOLDEN_FILE);
}

bool updateRequested()
{
    const auto* value = std::getenv ("ORVANE_UPDATE_GOLDEN");
    return value != nullptr && juce::String (value) == "1";
}
} // namespace

TEST (GoldenRenders, EveryRenderMatchesItsRecordingBitForBit)
{
    const auto cases = goldenCases();

    if (updateRequested())
    {
        juce::StringArray lines;
        lines.add ("# name, FNV-1a 64 of the output, peak, RMS, grains active at the end, and samples "
                   "24000, 60000, 96000 and 144000 of each channel");
        for (const auto& goldenCase : cases)
            lines.add (summarise (goldenCase));
        ASSERT_TRUE (goldenFile().replaceWithText (lines.joinIntoString ("\n") + "\n"));
        return;
    }

    std::map<juce::String, juce::String> recorded;
    juce::StringArray lines;
    lines.addLines (goldenFile().loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            recorded[line.upToFirstOccurrenceOf (" ", false, false)] = line;
    ASSERT_EQ (recorded.size(), cases.size())
        << "missing or stale recordings in " << goldenFile().getFullPathName();

    for (const auto& goldenCase : cases)
        EXPECT_EQ (summarise (goldenCase), recorded[goldenCase.name]) << goldenCase.name;
}

// The grain voices' SIMD lanes add in another order than the plain scalar loop they replaced, and
// compute their fades differently, so renders may differ in the last bits, and no more: every case
// stays within -100 dBFS of the same render through the scalar loop, feedback and all.
TEST (GoldenRenders, VoiceLanesMatchTheScalarVoiceLoopWithinMinus100dBFS)
{
    for (const auto& goldenCase : goldenCases())
    {
        const auto lanes = render (goldenCase);
        const auto scalar = render (goldenCase, GrainEngine::VoiceLoop::scalarReference);
        ASSERT_EQ (lanes.activeGrainsAtEnd, scalar.activeGrainsAtEnd) << goldenCase.name;

        auto peakDifference = 0.0f;
        for (size_t channel = 0; channel < lanes.channels.size(); ++channel)
            for (size_t i = 0; i < lanes.channels[channel].size(); ++i)
                peakDifference = std::max (
                    peakDifference, std::abs (lanes.channels[channel][i] - scalar.channels[channel][i]));
        EXPECT_LE (juce::Decibels::gainToDecibels (peakDifference, -400.0f), -100.0f) << goldenCase.name;
        std::cout << goldenCase.name << ": peak difference "
                  << juce::Decibels::gainToDecibels (peakDifference, -400.0f) << " dBFS\n";
    }
}
