// processBlock must neither allocate nor lock: a host's audio thread may not wait on the heap or
// on another thread. Every block below runs with the allocation probe armed.

#include "AllocationProbe.h"
#include "processor/OrvaneAudioProcessor.h"
#include "support/EngineSettings.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

namespace
{
// Appends the extras after the given settings. Settings are applied in order, so a repeated ID
// ends with the extra's value.
EngineSettings withExtras (EngineSettings settings, const EngineSettings& extras)
{
    settings.insert (settings.end(), extras.begin(), extras.end());
    return settings;
}

struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
    // 1 selects a mono bus layout, and any other value selects stereo.
    int channels = 2;
};

const std::vector<Setting> kSettings {
    { "defaults", {} },
    { "heaviest", withExtras (heaviestSettings(), { { "reverse", 50 }, { "width", 200 } }) },
    { "frozen", { { "freeze", 1 }, { "transform", 100 } } },
    { "power off", { { "power", 0 } } },
    { "tempo synced", { { "rateSync", 4 }, { "density", 6 } } },
    { "mono", { { "transform", 100 }, { "space", 100 } }, 1 },
};

class RealtimeSafety : public ::testing::TestWithParam<int>
{
};

// Runs blocks of the given size over 2 s of audio with the probe armed around processBlock only.
void expectNoAllocationOrLock (const Setting& setting, int blockSize)
{
    OrvaneAudioProcessor processor;
    const auto set = setting.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
    for (const auto& [id, value] : setting.values)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        // Values are in plain units and are converted to the parameter's 0 to 1 range, as a host
        // sends them.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    TestPlayHead playHead;
    playHead.info.setBpm (128.0);
    playHead.info.setIsPlaying (true);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (setting.channels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    // 96,000 samples is 2 s at 48 kHz. That makes 96,000 blocks of 1 sample and 187 blocks of 512.
    // The floor of two keeps the halfway clear inside the run, and 16,384 gives 5 blocks.
    const auto blocks = std::max (2, 96000 / blockSize);
    for (int block = 0; block < blocks; ++block)
    {
        for (int channel = 0; channel < setting.channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);
        // requestClear comes between blocks, so the measured block that follows runs with a clear
        // pending.
        if (block == blocks / 2)
            processor.requestClear();
        // Beats at the block's start at 128 BPM. For block 10 of 512 samples: 5,120 / 48,000 s ×
        // 128 / 60 ≈ 0.228 beats.
        playHead.info.setPpqPosition (block * blockSize / 48000.0 * 128.0 / 60.0);

        // The probe is armed only around processBlock, so filling the buffer and the asserts,
        // which may allocate, are not counted.
        AllocationProbe::arm();
        processor.processBlock (buffer, midi);
        const auto counts = AllocationProbe::disarm();
        ASSERT_EQ (counts.allocations, 0) << setting.name << ", block " << block;
        ASSERT_EQ (counts.mutexLocks, 0) << setting.name << ", block " << block;
    }
    // The play head is destroyed before the processor, so the processor's pointer to it is cleared
    // first.
    processor.setPlayHead (nullptr);
}
} // namespace

// The pointers escape through volatile stores, so the compiler cannot elide the allocations.
void* volatile escapedMalloc = nullptr;
int* volatile escapedNew = nullptr;

TEST (AllocationProbe, SeesAllocationsAndLocks)
{
    std::mutex mutex;
    AllocationProbe::arm();
    escapedMalloc = std::malloc (64);
    // Two allocations (malloc and new[]) and one lock (through std::mutex) are expected. The frees
    // come after disarm.
    escapedNew = new int[16];
    mutex.lock();
    mutex.unlock();
    const auto counts = AllocationProbe::disarm();
    std::free (escapedMalloc);
    delete[] escapedNew;
    EXPECT_EQ (counts.allocations, 2);
    EXPECT_EQ (counts.mutexLocks, 1);
}

TEST_P (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    for (const auto& setting : kSettings)
        expectNoAllocationOrLock (setting, GetParam());
}

// 1 and 7 are awkward sizes, and 16,384 gives the fewest and longest blocks.
INSTANTIATE_TEST_SUITE_P (BlockSizes, RealtimeSafety, ::testing::Values (1, 7, 512, 16384));
