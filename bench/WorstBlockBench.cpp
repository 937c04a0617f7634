// The longest block around the events that reset the engine: a transport start, Clear and freeze
// toggles, at 48 and 192 kHz in 64-sample blocks, with the capture full. Each block is timed on its
// own, in CPU time; the figures are the median block, the median and worst block that starts an event, and the
// worst of the rest, in microseconds, and the worst event block over the median block.

#include "Bench.h"
#include "support/ProcessorHarness.h"
#include "support/TestPlayHead.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
constexpr int kWorstBlockSize = 64;
constexpr int kBlocksBetweenEvents = 50;
constexpr int kEvents = 120;

enum class Event
{
    transportStart,
    clear,
    freezeOn,
    freezeOff
};

double threadMicroseconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) * 1.0e6 + static_cast<double> (now.tv_nsec) * 1.0e-3;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void worstBlock (benchmark::State& state, double sampleRate)
{
    ProcessorHarness harness (sampleRate, kWorstBlockSize);
    TestPlayHead playHead;
    playHead.info.setBpm (120.0);
    harness.processor.setPlayHead (&playHead);
    auto ppq = 0.0;
    const auto quarterNotesPerBlock = kWorstBlockSize / sampleRate * 2.0;
    juce::AudioBuffer<float> buffer (2, kWorstBlockSize);
    juce::MidiBuffer midi;
    long long samplesPlayed = 0;

    // Only processBlock is timed, in the thread's own CPU time, so that the scheduler handing the
    // core to another process does not count.
    auto playBlock = [&] (bool playing)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kWorstBlockSize; ++i)
                buffer.setSample (channel, i, pluckAt (channel, samplesPlayed + i));
        samplesPlayed += kWorstBlockSize;
        playHead.info.setIsPlaying (playing);
        playHead.info.setPpqPosition (ppq);
        ppq += playing ? quarterNotesPerBlock : 0.0;
        const auto start = threadMicroseconds();
        harness.processor.processBlock (buffer, midi);
        return threadMicroseconds() - start;
    };

    // A full capture, playing.
    for (int block = 0; block < static_cast<int> (9.0 * sampleRate / kWorstBlockSize); ++block)
        playBlock (true);

    std::vector<double> eventBlocks, otherBlocks;
    for (auto _ : state)
    {
        for (int event = 0; event < kEvents; ++event)
        {
            switch (static_cast<Event> (event % 4))
            {
                case Event::transportStart:
                    playBlock (false);
                    break;
                case Event::clear:
                    harness.processor.requestClear();
                    break;
                case Event::freezeOn:
                    harness.set ("freeze", 1.0f);
                    break;
                case Event::freezeOff:
                    harness.set ("freeze", 0.0f);
                    break;
            }
            eventBlocks.push_back (playBlock (true));
            for (int block = 1; block < kBlocksBetweenEvents; ++block)
                otherBlocks.push_back (playBlock (true));
        }
    }

    const auto medianBlock = median (otherBlocks);
    const auto worstEvent = *std::max_element (eventBlocks.begin(), eventBlocks.end());
    state.counters["median_us"] = medianBlock;
    state.counters["event_median_us"] = median (eventBlocks);
    state.counters["event_worst_us"] = worstEvent;
    state.counters["other_worst_us"] = *std::max_element (otherBlocks.begin(), otherBlocks.end());
    state.counters["worst_over_median"] = worstEvent / medianBlock;
}
} // namespace

void Bench::registerWorstBlockBenchmarks()
{
    add ("WorstBlock/48000", [] (benchmark::State& state) { worstBlock (state, 48000.0); })->Iterations (1);
    add ("WorstBlock/192000", [] (benchmark::State& state) { worstBlock (state, 192000.0); })->Iterations (1);
}
