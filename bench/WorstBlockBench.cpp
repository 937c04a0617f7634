// The longest block around the events that reset the engine: a transport start, Clear and freeze
// toggles, at 48 and 192 kHz in 64-sample blocks, with the capture full. Each block is timed on its
// own, in the thread's CPU time. The figures, in microseconds: the median block; the worst block of
// the 50 after an event (where the reset happens once the processed signal has faded out) and of
// 50 without one, as medians over the windows; the worst after any event; and the typical worst
// block after an event over the median block.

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

    // Windows of 50 blocks, one starting with an event and one without in turn; a reset happens
    // in its window once the processed signal has faded out. A window's worst block is its cost.
    std::vector<double> blocks, eventWindows, quietWindows;
    const auto playWindow = [&]
    {
        auto worst = 0.0;
        for (int block = 0; block < kBlocksBetweenEvents; ++block)
        {
            const auto microseconds = playBlock (true);
            blocks.push_back (microseconds);
            worst = std::max (worst, microseconds);
        }
        return worst;
    };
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
            eventWindows.push_back (playWindow());
            quietWindows.push_back (playWindow());
        }
    }

    const auto medianBlock = median (blocks);
    state.counters["median_us"] = medianBlock;
    state.counters["quiet_worst_median_us"] = median (quietWindows);
    state.counters["event_worst_median_us"] = median (eventWindows);
    state.counters["event_worst_us"] = *std::max_element (eventWindows.begin(), eventWindows.end());
    state.counters["event_worst_over_median"] = median (eventWindows) / medianBlock;
}
} // namespace

void Bench::registerWorstBlockBenchmarks()
{
    add ("WorstBlock/48000", [] (benchmark::State& state) { worstBlock (state, 48000.0); })->Iterations (1);
    add ("WorstBlock/192000", [] (benchmark::State& state) { worstBlock (state, 192000.0); })->Iterations (1);
}
