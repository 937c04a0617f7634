#pragma once

#include <benchmark/benchmark.h>
#include <functional>

namespace Bench
{
inline constexpr double kSampleRate = 48000.0;
inline constexpr int kBlockSize = 512;

// The timed work of every benchmark runs inside this one function, so that callgrind counts exactly
// that work when given --toggle-collect='*measuredBlock*'.
template <typename Work>
[[gnu::noinline]] void measuredBlock (Work&& work)
{
    work();
}

// Registers a benchmark in microseconds. ORVANE_BENCH_ITERATIONS fixes its iteration count, so that a
// callgrind run does a known amount of timed work.
benchmark::internal::Benchmark* add (const char* name, std::function<void (benchmark::State&)> run);

// A counter of CPU seconds per unit of work, for `units` units in each iteration.
inline benchmark::Counter secondsPer (double units)
{
    return { units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert };
}

// About one second of stereo input, plucks over noise, as whole blocks.
inline constexpr int kInputBlocks = 94;
const float* inputBlock (int channel, int block);

void registerProcessorBenchmarks();
void registerStageBenchmarks();
void registerPanelBenchmarks();
void registerFieldBenchmarks();
void registerWorstBlockBenchmarks();
} // namespace Bench
