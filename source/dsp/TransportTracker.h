#pragma once

// Decides when the host transport starts or jumps, which resets the engine. The first block
// after preparation never resets; afterwards a reset happens when playback starts, or while
// playing when the position differs from the one the previous block predicted by more than
// 0.03 quarter notes.
class TransportTracker
{
public:
    void reset() noexcept;

    enum class Event
    {
        none,
        start, // playback started
        jump   // the playhead moved elsewhere while playing: a loop wrap, a locate
    };

    // Called once per processed block with the host's state at its start; any event resets.
    Event blockStarts (bool isPlaying, bool ppqValid, double ppq) noexcept;

    // Called at the end of a processed block of numSamples at the given rate and the tempo the host
    // reported; a tempo that is not finite and positive counts as 120 BPM.
    void blockEnds (bool ppqValid, double ppq, int numSamples, double sampleRate, double bpm) noexcept;

private:
    static constexpr double kJumpToleranceQuarterNotes = 0.03;

    bool firstBlockSeen = false;
    bool wasPlaying = false;
    bool expectedPpqValid = false;
    double expectedPpq = 0.0;
};
