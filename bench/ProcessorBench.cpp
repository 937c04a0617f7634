// The whole processor, block by block as a host drives it, once its capture is full, and the memory
// one instance holds.

#include "Bench.h"
#include "support/ProcessorHarness.h"

#include <malloc.h>
#include <string>

namespace
{
using Bench::kBlockSize;
using Bench::kSampleRate;

constexpr std::uint32_t kSeed = 0x5EED0A11u;
constexpr int kFillBlocks = 800; // 8.5 s, more than the 8 s capture holds

enum class Grains
{
    playing,
    frozen,    // freeze on over a full capture: the pool stays full, nothing is written
    noneFrozen // the same with the capture emptied: no grain can start, every other stage runs
};

struct ProcessorCase
{
    std::string name;
    EngineSettings settings;
    Grains grains = Grains::playing;
    juce::String factoryPreset = {}; // loaded before the settings, when given
};

// A prepared processor past its first 8.5 s, fed the same input over and over.
class RunningProcessor
{
public:
    explicit RunningProcessor (const ProcessorCase& processorCase)
    {
        if (processorCase.factoryPreset.isNotEmpty())
            harness.processor.loadFactoryPreset (processorCase.factoryPreset);
        harness.set (processorCase.settings);
        harness.processor.prepareToPlay (kSampleRate, kBlockSize);
        harness.processor.setGrainRandomState (kSeed);
        for (int block = 0; block < kFillBlocks; ++block)
            process();

        if (processorCase.grains != Grains::playing)
            harness.set ("freeze", 1.0f);
        if (processorCase.grains == Grains::noneFrozen)
        {
            harness.processor.requestClear();
            process();
        }
    }

    void loadNextInput() noexcept
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, Bench::inputBlock (channel, nextBlock), kBlockSize);
        ++nextBlock;
    }

    void processLoadedInput() noexcept { harness.processor.processBlock (buffer, midi); }

    void process() noexcept
    {
        loadNextInput();
        processLoadedInput();
    }

    int activeGrains() const noexcept { return harness.processor.getActiveGrainCount(); }

private:
    ProcessorHarness harness { kSampleRate, kBlockSize };
    juce::AudioBuffer<float> buffer { 2, kBlockSize };
    juce::MidiBuffer midi;
    int nextBlock = 0;
};

void runProcessor (benchmark::State& state, const ProcessorCase& processorCase)
{
    RunningProcessor running (processorCase);
    auto grainsAtBlockEnds = 0.0;
    for (auto _ : state)
    {
        running.loadNextInput();
        Bench::measuredBlock ([&running] { running.processLoadedInput(); });
        grainsAtBlockEnds += running.activeGrains();
    }
    state.counters["rtf"] = Bench::secondsPer (kBlockSize / kSampleRate);
    // The pool is only visible between blocks; its mean there stands for the mean over every sample.
    state.counters["grains"] = benchmark::Counter (grainsAtBlockEnds, benchmark::Counter::kAvgIterations);
}

// Heap bytes in use, whether from the arenas or mapped on their own.
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd);
}

// Everything one more prepared instance takes from the heap: its buffers, parameter tree and stages.
void memoryPerInstance (benchmark::State& state, double sampleRate)
{
    {
        // The framework's shared objects are created by the first instance, and belong to none.
        const ProcessorHarness first (sampleRate, kBlockSize);
    }
    const auto before = heapBytesInUse();
    const ProcessorHarness measured (sampleRate, kBlockSize);
    const auto bytes = heapBytesInUse() - before;

    for (auto _ : state)
        benchmark::DoNotOptimize (bytes);
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
}
} // namespace

void Bench::registerProcessorBenchmarks()
{
    static auto cases = std::vector<ProcessorCase> {
        { "Processor/defaults", {} },
        { "Processor/transform0", { { "transform", 0.0f } } },
        { "Processor/powerOff", { { "power", 0.0f } } },
        { "Processor/heaviest", heaviestSettings() },
        { "Processor/heaviestFrozen", heaviestSettings(), Grains::frozen },
        { "Processor/heaviestFrozenNoGrains", heaviestSettings(), Grains::noneFrozen },
    };
    for (const auto& presetName : OrvaneAudioProcessor().getFactoryPresetNames())
        cases.push_back ({ "Processor/preset/" + presetName.toStdString(), {}, Grains::playing, presetName });

    for (const auto& processorCase : cases)
        add (processorCase.name.c_str(),
             [&processorCase] (benchmark::State& state) { runProcessor (state, processorCase); });

    // Measured while setting up, so a single iteration does.
    add ("Memory/48000", [] (benchmark::State& state) { memoryPerInstance (state, 48000.0); })
        ->Iterations (1);
    add ("Memory/192000", [] (benchmark::State& state) { memoryPerInstance (state, 192000.0); })
        ->Iterations (1);
}
