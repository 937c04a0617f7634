// Each stage of the per-sample pipeline on its own, one 512-sample stereo block per iteration, at the
// amounts of the heaviest settings.

#include "Bench.h"
#include "dsp/CaptureBuffer.h"
#include "dsp/ColorStage.h"
#include "dsp/DiffuseStage.h"
#include "dsp/GrainEngine.h"
#include "dsp/MotionStage.h"
#include "dsp/OutputStage.h"
#include "dsp/RingBufferRead.h"
#include "dsp/SpaceStage.h"
#include "dsp/ToneFilter.h"
#include "processor/ParameterLayout.h"
#include "support/EngineSettings.h"

#include <algorithm>
#include <limits>

namespace
{
using Bench::kBlockSize;
using Bench::kSampleRate;

// Given to the engine's random state on every refill of the pool, so each refill schedules the
// same grains.
constexpr std::uint32_t kSeed = 0x5EED0A11u;
// 800 blocks of 512 samples are 409600 samples, about 8.5 s at 48 kHz.
constexpr int kCaptureFillBlocks = 800; // more than the 8 s the capture holds

// Output blocks that the compiler must assume are read.
struct Sink
{
    // One block per channel, zeroed at first and overwritten by each stage benchmark.
    std::array<std::array<float, kBlockSize>, 2> channels {};

    float* left() noexcept { return channels[0].data(); }
    float* right() noexcept { return channels[1].data(); }
    // Passing the data pointer to DoNotOptimize makes the block's writes count as observed, so the
    // stage's output loop is not removed.
    void keep() noexcept { benchmark::DoNotOptimize (channels.data()); }
};

const float* inLeft (int block)
{
    return Bench::inputBlock (0, block);
}

const float* inRight (int block)
{
    return Bench::inputBlock (1, block);
}

// secondsPer (512) turns each iteration's CPU time into seconds per sample, since every iteration
// handles one 512-sample block.
void reportPerSample (benchmark::State& state)
{
    state.counters["perSample"] = Bench::secondsPer (kBlockSize);
}

// Starts the same 96 grains every time; returns how many whole blocks pass before the first ends.
int fillPool (GrainEngine& engine, const CaptureBuffer& capture)
{
    // Reset before reseeding so that no grain from the previous pool survives into the new one.
    engine.reset();
    engine.setRandomState (kSeed);
    // Each tick schedules and then renders one sample, which ages the grains already running. The
    // capture-length bound ends the loop even if the pool never reaches kMaxGrains.
    for (int tick = 0; tick < capture.getLength() && engine.countActiveGrains() < GrainEngine::kMaxGrains;
         ++tick)
    {
        engine.scheduleGrains (120.0, 1.0f, 0.0, capture);
        engine.renderGrains (capture);
    }

    // An inactive grain counts as 0 remaining, so a pool that is not full yields 0. For example, a
    // shortest remaining span of 2000 samples gives 2000 / 512 = 3 whole blocks.
    auto shortestRemaining = std::numeric_limits<int>::max();
    for (const auto& grain : engine.getGrains())
        shortestRemaining = std::min (shortestRemaining, grain.active ? grain.length - grain.age : 0);
    return shortestRemaining / kBlockSize;
}

// The plainest grain loop one could write, the yardstick for the engine's own: one grain after another,
// an interpolated read across the ring's end, a raised-cosine envelope computed for each grain, pan
// and sum. It plays the same 96 grains as the engine's stage.
StereoSample plainGrainLoop (std::array<GrainEngine::Grain, GrainEngine::kMaxGrains>& grains,
                             const CaptureBuffer& capture)
{
    const auto* left = capture.getBuffer().getReadPointer (0);
    const auto* right = capture.getBuffer().getReadPointer (1);
    const auto length = capture.getLength();

    StereoSample sum;
    for (auto& grain : grains)
    {
        if (! grain.active)
            continue;

        // Linear interpolation between two neighbouring samples. A position of 10.25 reads 10 and
        // 11 with fraction 0.25. At the last index the next sample is index 0.
        const auto index = static_cast<int> (grain.position);
        const auto fraction = static_cast<float> (grain.position - index);
        const auto next = index + 1 < length ? index + 1 : 0;
        const auto sampleLeft = left[index] + (left[next] - left[index]) * fraction;
        const auto sampleRight = right[index] + (right[next] - right[index]) * fraction;

        // Caps the fade at half the grain, and floors it at 1 so the division below never divides
        // by zero. A length of 100 with fadeLength 400 gives a fade of 49.
        const auto fade = std::min (grain.fadeLength, std::max ((grain.length - 1) / 2, 1));
        // The distance to the nearer end of the grain. The envelope rises from 0 at either end to
        // 1 once this distance reaches the fade.
        const auto offset = std::min (grain.age, grain.length - 1 - grain.age);
        const auto envelope =
            offset < fade ? 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi *
                                                    static_cast<float> (offset) / static_cast<float> (fade))
                          : 1.0f;

        sum.left += sampleLeft * envelope * grain.gainLeft;
        sum.right += sampleRight * envelope * grain.gainRight;

        // Advances and wraps the read position and ages the grain. The grain turns inactive on the
        // sample its age reaches its length.
        grain.position = wrapPosition (grain.position + grain.increment, length);
        grain.active = ++grain.age < grain.length;
    }
    return sum;
}

// The engine's voices, or the plain loop over a copy of them, from a pool of 96 grains that starts
// again whenever its first grain ends.
template <bool plain>
void grainRender (benchmark::State& state)
{
    // Filled past its length so every grain reads recorded input across the whole ring.
    CaptureBuffer capture;
    capture.prepare (kSampleRate, kBlockSize);
    for (int block = 0; block < kCaptureFillBlocks; ++block)
        for (int i = 0; i < kBlockSize; ++i)
            capture.write (inLeft (block)[i], inRight (block)[i], 0.0f, 0.0f, 0.0f);

    GrainEngine engine;
    engine.setParameters (engineParametersOf (heaviestSettings()).grains);
    engine.prepare (kSampleRate, kBlockSize);

    // The plain loop ages only this copy. In the plain case the engine's grains change only when
    // the pool is refilled.
    std::array<GrainEngine::Grain, GrainEngine::kMaxGrains> plainGrains {};
    auto blocksLeft = 0;
    StereoSample sum;
    for (auto _ : state)
    {
        // Refills happen outside the timed region. blocksLeft counts whole blocks before the first
        // grain ends, so every timed block renders the full pool of 96 grains.
        if (blocksLeft == 0)
        {
            state.PauseTiming();
            blocksLeft = fillPool (engine, capture);
            plainGrains = engine.getGrains();
            state.ResumeTiming();
            // Zero means the pool was not full, or that its first grain ends within one block.
            if (blocksLeft == 0)
            {
                state.SkipWithError ("the pool never filled");
                break;
            }
        }
        --blocksLeft;

        Bench::measuredBlock (
            [&]
            {
                for (int i = 0; i < kBlockSize; ++i)
                {
                    const auto grains =
                        plain ? plainGrainLoop (plainGrains, capture) : engine.renderGrains (capture);
                    sum.left += grains.left;
                    sum.right += grains.right;
                }
            });
    }
    // Keeps the accumulated output so that neither grain loop can be dropped as unused.
    benchmark::DoNotOptimize (sum);
    // The pool stays full while timed, so the Reporter's grain-sample count is 96 per sample.
    state.counters["grains"] = GrainEngine::kMaxGrains;
    // Each iteration renders 512 × 96 = 49152 grain-samples.
    state.counters["perGrainSample"] = Bench::secondsPer (kBlockSize * GrainEngine::kMaxGrains);
}

void captureWrite (benchmark::State& state)
{
    CaptureBuffer capture;
    capture.prepare (kSampleRate, kBlockSize);
    // Computed once, outside the timed region.
    const auto gain = feedbackGain (0.85f, 1.0f);

    // Block numbers keep rising. inputBlock takes them modulo 94, so the input repeats about once
    // a second.
    auto block = 0;
    for (auto _ : state)
    {
        const auto* input = inLeft (block);
        const auto* feedback = inRight (block);
        Bench::measuredBlock (
            [&]
            {
                for (int i = 0; i < kBlockSize; ++i)
                    capture.write (input[i], input[i], feedback[i], -feedback[i], gain);
            });
        ++block;
    }
    reportPerSample (state);
}

// Runs processFrame (left, right) -> StereoSample over every frame of a block.
template <typename ProcessFrame>
void perSampleStereo (benchmark::State& state, ProcessFrame&& processFrame)
{
    Sink sink;
    auto block = 0;
    for (auto _ : state)
    {
        const auto* left = inLeft (block);
        const auto* right = inRight (block);
        Bench::measuredBlock (
            [&]
            {
                for (int i = 0; i < kBlockSize; ++i)
                {
                    const auto out = processFrame (left[i], right[i]);
                    sink.left()[i] = out.left;
                    sink.right()[i] = out.right;
                }
            });
        sink.keep();
        ++block;
    }
    reportPerSample (state);
}

void toneFilters (benchmark::State& state)
{
    ToneFilter highPass { ToneFilter::Type::highPass };
    ToneFilter lowPass { ToneFilter::Type::lowPass };
    // Each channel runs through the high-pass and then the low-pass, with channel indices 0 and 1
    // keeping separate state in both filters.
    const auto cutoffs = toneCutoffs (200.0f, 5000.0f, 1.0f);
    highPass.prepare (kSampleRate, kBlockSize);
    highPass.setCutoff (cutoffs.highPass);
    lowPass.prepare (kSampleRate, kBlockSize);
    lowPass.setCutoff (cutoffs.lowPass);
    perSampleStereo (state,
                     [&] (float left, float right)
                     {
                         return StereoSample { lowPass.processSample (0, highPass.processSample (0, left)),
                                               lowPass.processSample (1, highPass.processSample (1, right)) };
                     });
}

// A per-sample stereo stage at full amount.
template <typename Stage>
void stereoStage (benchmark::State& state)
{
    Stage stage;
    stage.prepare (kSampleRate, kBlockSize);
    // The last argument 1.0 is the full amount at which every stage here is measured.
    perSampleStereo (state, [&] (float left, float right) { return stage.process (left, right, 1.0f); });
}

// A block-wise stereo stage, fed each block in place.
template <typename Process>
void inPlaceStereo (benchmark::State& state, Process&& process)
{
    Sink sink;
    auto block = 0;
    for (auto _ : state)
    {
        // The stage overwrites the sink in place, so fresh input is copied in before each timed
        // block, outside the timing.
        std::copy_n (inLeft (block), kBlockSize, sink.left());
        std::copy_n (inRight (block), kBlockSize, sink.right());
        Bench::measuredBlock ([&] { process (sink.left(), sink.right()); });
        sink.keep();
        ++block;
    }
    reportPerSample (state);
}

void color (benchmark::State& state)
{
    ColorStage stage;
    stage.prepare (kSampleRate);
    const auto shape = colorShape (1.0f);
    inPlaceStereo (state, [&] (float* left, float* right)
                   { stage.process (left, right, nullptr, nullptr, kBlockSize, shape); });
}

void space (benchmark::State& state)
{
    SpaceStage stage;
    stage.prepare (kSampleRate, kBlockSize);
    inPlaceStereo (state,
                   [&] (float* left, float* right) { stage.process (left, right, kBlockSize, 1.0f, 1.0f); });
}

void output (benchmark::State& state)
{
    OutputStage stage;
    stage.prepare (kSampleRate, kBlockSize);
    stage.setTargets (1.0f, 1.0f, 1.0f, 1.5f);
    stage.reset();

    Sink sink;
    auto block = 0;
    for (auto _ : state)
    {
        const auto* wetLeft = inLeft (block);
        const auto* wetRight = inRight (block);
        // The dry signal comes from the following input block, so wet and dry differ. The same
        // pair is passed twice.
        const OutputStage::Dry dry { inLeft (block + 1), inRight (block + 1), inLeft (block + 1),
                                     inRight (block + 1) };
        Bench::measuredBlock (
            [&] { stage.process (wetLeft, wetRight, dry, sink.left(), sink.right(), kBlockSize); });
        sink.keep();
        ++block;
    }
    reportPerSample (state);
}
} // namespace

void Bench::registerStageBenchmarks()
{
    // These two names are the ones the Reporter looks up to print its ratios to the plain grain
    // loop.
    add ("Reference/plainGrainLoop96", grainRender<true>);
    add ("Stage/GrainEngine.render96", grainRender<false>);
    add ("Stage/CaptureBuffer.write", captureWrite);
    add ("Stage/ToneFilter", toneFilters);
    add ("Stage/MotionStage", stereoStage<MotionStage>);
    add ("Stage/DiffuseStage", stereoStage<DiffuseStage>);
    add ("Stage/ColorStage", color);
    add ("Stage/SpaceStage", space);
    add ("Stage/OutputStage", output);
}
