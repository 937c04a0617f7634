// Orvane's benchmarks: the whole processor at several settings, each stage on its own, the memory an
// instance holds, a full repaint of the main panel and the granular field's repaint. Figures are CPU
// time; instruction counts come from bench/instructions.sh.

#include "Bench.h"
#include "support/ProcessorHarness.h"

#include <array>
#include <cstdlib>
#include <juce_events/juce_events.h>
#include <map>
#include <string>
#include <vector>

namespace Bench
{
benchmark::internal::Benchmark* add (const char* name, std::function<void (benchmark::State&)> run)
{
    auto* benchmark = benchmark::RegisterBenchmark (name, [run] (benchmark::State& state) { run (state); });
    benchmark->Unit (benchmark::kMicrosecond);
    if (const auto* iterations = std::getenv ("ORVANE_BENCH_ITERATIONS"))
        benchmark->Iterations (std::max (std::atoll (iterations), 1LL));
    return benchmark;
}

const float* inputBlock (int channel, int block)
{
    static const auto input = []
    {
        std::array<std::vector<float>, 2> channels;
        for (int c = 0; c < 2; ++c)
            for (long long i = 0; i < kInputBlocks * kBlockSize; ++i)
                channels[static_cast<size_t> (c)].push_back (pluckAt (c, i));
        return channels;
    }();
    return input[static_cast<size_t> (channel)].data() + (block % kInputBlocks) * kBlockSize;
}
} // namespace Bench

namespace
{
// The console report, followed by the heaviest settings, the grain stage and the defaults as ratios
// to the plainest grain loop, and by the cost of one grain-sample inside the whole processor: the CPU
// time of the frozen heaviest case with its full pool, less that of the same case without grains,
// divided by the grain-samples rendered.
class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter()
        : benchmark::ConsoleReporter (OO_None)
    {
    }

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            // Repetitions: their median stands for the benchmark, and replaces the single runs.
            const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && ! isMedian))
                continue;

            auto& totals = perBlock[run.run_name.function_name];
            if (isMedian)
                totals = {};
            const auto blocks = static_cast<double> (run.iterations);
            totals.cpuSeconds += run.cpu_accumulated_time;
            totals.blocks += blocks;
            if (const auto grains = run.counters.find ("grains"); grains != run.counters.end())
                totals.grainSamples += grains->second.value * blocks * Bench::kBlockSize;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        reportRatiosToPlainLoop();
        reportGrainSampleCost();
    }

private:
    struct Totals
    {
        double cpuSeconds = 0.0, blocks = 0.0, grainSamples = 0.0;
    };

    double secondsPerBlock (const std::string& name) const
    {
        const auto found = perBlock.find (name);
        return found == perBlock.end() ? 0.0 : found->second.cpuSeconds / found->second.blocks;
    }

    // Each 512-sample block of these cases against a block of the plainest grain loop, run in the
    // same process so that both see the same machine.
    void reportRatiosToPlainLoop()
    {
        const auto plain = secondsPerBlock ("Reference/plainGrainLoop96");
        if (plain <= 0.0)
            return;

        for (const auto* name : { "Processor/heaviest", "Stage/GrainEngine.render96", "Processor/defaults" })
            if (const auto seconds = secondsPerBlock (name); seconds > 0.0)
                GetOutputStream() << name << ": " << seconds / plain << " x the plain grain loop\n";
    }

    void reportGrainSampleCost()
    {
        const auto withGrains = perBlock.find ("Processor/heaviestFrozen");
        const auto withoutGrains = perBlock.find ("Processor/heaviestFrozenNoGrains");
        if (withGrains == perBlock.end() || withoutGrains == perBlock.end())
            return;

        const auto& a = withGrains->second;
        const auto& b = withoutGrains->second;
        const auto grainSeconds = a.cpuSeconds - b.cpuSeconds / b.blocks * a.blocks;
        GetOutputStream() << "Grains inside the processor: " << grainSeconds / a.grainSamples * 1.0e9
                          << " ns per grain-sample (" << a.grainSamples / (a.blocks * Bench::kBlockSize)
                          << " grains on average)\n";
    }

    std::map<std::string, Totals> perBlock;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree runs timers, so the framework's message machinery must exist.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    Bench::registerProcessorBenchmarks();
    Bench::registerStageBenchmarks();
    Bench::registerPanelBenchmarks();
    Bench::registerFieldBenchmarks();
    Bench::registerWorstBlockBenchmarks();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
