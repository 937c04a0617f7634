// An hour of audio as fast as the machine goes, with a restless user and host: parameters move
// every block, presets load, the capture is cleared, freeze toggles and the transport jumps. The
// output stays finite and below +24 dBFS, and memory does not grow.

#include "product/ParameterTable.h"
#include "support/TemporaryFolder.h"
#include "support/TestPlayHead.h"

#include "processor/OrvaneAudioProcessor.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// 10^(24/20) ≈ 15.85, the linear gain of +24 dBFS.
constexpr float kCeiling = 15.848932f; // +24 dBFS

double soakMinutes()
{
    // The run length comes from ORVANE_SOAK_MINUTES and defaults to 60 minutes. A value that is
    // not a number reads as 0, and then no blocks run.
    return juce::SystemStats::getEnvironmentVariable ("ORVANE_SOAK_MINUTES", "60").getDoubleValue();
}

struct MemoryUse
{
    size_t heap = 0; // bytes the allocator has handed out and not had back
    // Resident set size, in bytes.
    long resident = 0;
};

MemoryUse memoryInUse()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, pages = 0;
    // statm gives the total program size and then the resident size, both in pages. Only the
    // second is kept, and it is scaled to bytes below.
    statm >> size >> pages;
    // uordblks from glibc's mallinfo2 is the total of allocated bytes in use.
    return { mallinfo2().uordblks, pages * sysconf (_SC_PAGESIZE) };
}
} // namespace

TEST (Soak, AnHourOfRestlessUseStaysFiniteBoundedAndFlat)
{
    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    processor.getUserDataStore().setApplicationDataFolder (appData.get());
    TestPlayHead playHead;
    playHead.info.setBpm (122.0);
    playHead.info.setIsPlaying (true);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (kRate, kBlock);
    // This preset and host state are saved before any random edit, and the loop reloads them
    // later.
    ASSERT_TRUE (processor.saveUserPreset ("Soak"));
    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);

    const auto factoryNames = processor.getFactoryPresetNames();
    const auto& parameters = processor.getParameters();
    auto* freeze = processor.getParameterTree().getParameter (idOf (Param::freeze));
    juce::Random random (20261213);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;

    // At 60 minutes: 60 × 60 × 48,000 / 512 = 337,500 blocks. Ten seconds truncates to 937 blocks,
    // so a reload every 30 × 937 = 28,110 blocks comes about every five minutes.
    const auto totalBlocks = static_cast<long> (soakMinutes() * 60.0 * kRate / kBlock);
    const auto blocksPerTenSeconds = static_cast<long> (10.0 * kRate / kBlock);
    auto ppq = 0.0;
    auto peak = 0.0f;
    const auto blocksPerReload = blocksPerTenSeconds * 30;
    MemoryUse afterWarmUp;

    for (long block = 0; block < totalBlocks; ++block)
    {
        // A moving input: a slowly gliding tone over noise, with occasional silence.
        const auto silent = (block / blocksPerTenSeconds) % 7 == 3;
        for (int i = 0; i < kBlock; ++i)
        {
            const auto t = static_cast<double> (block * kBlock + i) / kRate;
            // The term 110 + 20·sin(0.1 t) swings between 90 and 130, with a period of about 63 s.
            const auto tone = static_cast<float> (0.4 * std::sin (juce::MathConstants<double>::twoPi *
                                                                  (110.0 + 20.0 * std::sin (t * 0.1)) * t));
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, silent ? 0.0f : tone + 0.1f * (random.nextFloat() - 0.5f));
        }

        parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
        // Each of the six cases has a 1 in 937 chance per block, so each action happens about once
        // every ten seconds on average. Most blocks take the default.
        switch (random.nextInt (static_cast<int> (blocksPerTenSeconds)))
        {
            case 0:
                processor.loadFactoryPreset (factoryNames[random.nextInt (factoryNames.size())]);
                break;
            case 1:
                processor.loadUserPreset ("Soak.xml");
                break;
            case 2:
                processor.requestClear();
                break;
            case 3:
                freeze->setValueNotifyingHost (freeze->getValue() < 0.5f ? 1.0f : 0.0f);
                break;
            case 4:
                // A jump forward of up to 64 beats, on top of the regular advance below.
                ppq += random.nextDouble() * 64.0;
                break;
            case 5:
                playHead.info.setIsPlaying (! playHead.info.getIsPlaying());
                break;
            default:
                break;
        }
        playHead.info.setPpqPosition (ppq);
        // Each block advances 512 / 48,000 s × 122 / 60 ≈ 0.0217 beats.
        ppq += kBlock / kRate * 122.0 / 60.0;

        {
            // processBlock runs under the processor's callback lock, the way a plug-in wrapper
            // calls it.
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < kBlock; ++i)
                ASSERT_TRUE (std::isfinite (samples[i])) << "block " << block;
            peak = std::max (peak, buffer.getMagnitude (channel, 0, kBlock));
        }
        // peak is the loudest sample so far, so the first block to reach +24 dBFS stops the test.
        ASSERT_LT (peak, kCeiling) << "block " << block;

        // Every preset load adds an undo step, so the history grows by design; a host reloading the
        // project every few minutes empties it, and memory is compared at those moments.
        if (block % blocksPerReload == blocksPerReload - 1 || block == totalBlocks - 1)
        {
            // Restoring the saved host state is the project reload described above. The first
            // reload, at the end of the first five minutes, also takes the baseline.
            processor.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
            if (block == blocksPerReload - 1)
                afterWarmUp = memoryInUse();
        }
    }

    const auto atEnd = memoryInUse();
    // The differences are signed because memory may also shrink. Heap may grow by up to 256 KiB
    // and resident memory by up to 4 MiB before the checks fail.
    const auto heapGrowth = static_cast<long> (atEnd.heap) - static_cast<long> (afterWarmUp.heap);
    const auto residentGrowth = atEnd.resident - afterWarmUp.resident;
    EXPECT_LT (heapGrowth, 256L * 1024) << "heap in use grew by " << heapGrowth << " bytes";
    EXPECT_LT (residentGrowth, 4L * 1024 * 1024) << "resident memory grew by " << residentGrowth << " bytes";
    std::cout << "soak: " << soakMinutes() << " min of audio, peak " << juce::Decibels::gainToDecibels (peak)
              << " dBFS, heap change " << heapGrowth / 1024 << " KiB, resident change "
              << residentGrowth / 1024 << " KiB\n";
    // The play head is destroyed before the processor, so the processor's pointer to it is cleared
    // first.
    processor.setPlayHead (nullptr);
}
