#pragma once

#include "dsp/CaptureBuffer.h"
#include "dsp/EngineMath.h"
#include "dsp/GrainVoices.h"
#include "dsp/StereoSample.h"

#include <array>
#include <atomic>
#include <cstdint>

// Plain values read at each trigger, each within its parameter's range: grain size in ms (8 to
// 800), free rate in Hz (0.5 to 60), the sync index (0 free, 1 to 4 for "1/4" to "1/32"), grains
// per trigger (1 to 6), capture length in seconds (1 to 8), the rest percentages from 0 to 100.
struct GrainParameters
{
    float grainSize = 120.0f;
    float grainRate = 14.0f;
    int rateSync = 0;
    int density = 2;
    float captureLength = 4.0f;
    float position = 12.0f;
    float jitter = 8.0f;
    float drift = 20.0f;
    float reverse = 0.0f;
    float spread = 35.0f;
    float smooth = 62.0f;
};

// A countdown scheduler that starts bursts of grains, and a fixed pool of grain voices that play
// enveloped, panned excerpts of the capture at normal speed, forwards or backwards. Every random
// choice comes from one xorshift generator, so a given generator state replays the same cloud.
// The voices play in SIMD lanes; the plain loop they replace stays available as the reference.
class GrainEngine
{
public:
    static constexpr int kMaxGrains = GrainVoices::kSlots;
    static constexpr std::uint32_t kInitialRandomState = 0x8F3D2A17u;

    // One voice slot as the voices' lanes hold it. Default values are the idle slot.
    struct Grain
    {
        bool active = false;
        double position = 0.0;  // read position in capture frames, in [0, capture length)
        double increment = 1.0; // +1 forwards, -1 backwards
        int age = 0;
        int length = 1;
        int fadeLength = 1;
        float gainLeft = 1.0f; // pan and level, without the envelope
        float gainRight = 1.0f;
    };

    GrainEngine() = default;
    GrainEngine (const GrainEngine&) = delete;
    GrainEngine& operator= (const GrainEngine&) = delete;

    // The values the next triggers read.
    void setParameters (const GrainParameters& newParameters) noexcept { parameters = newParameters; }
    void prepare (double sampleRate, int maximumBlockSize) noexcept;

    // Every slot idle and a trigger on the next tick; the generator carries on where it was.
    void reset() noexcept;

    void setRandomState (std::uint32_t state) noexcept { randomState = state; }
    std::uint32_t getRandomState() const noexcept { return randomState; }

    // Uniform in [0, 1) with 24 bits of resolution.
    float nextRandom01() noexcept;

    // One scheduler tick per sample; on a trigger it reads the parameters and starts a burst.
    // driftPhase is the slow modulation phase in [0, 2 pi).
    void scheduleGrains (double bpm, float transform, double driftPhase,
                         const CaptureBuffer& capture) noexcept
    {
        ++gridTicks;
        if (--samplesUntilNextGrain <= 0)
            trigger (bpm, transform, driftPhase, capture);
    }

    // Puts the synced triggers of the block about to play on the host's grid: the first at or after
    // the block's first sample, at host position ppq (in quarter notes) and samplesPerQuarter, on a
    // multiple of the note value counted from the host's position 0, and each further one on the
    // next multiple, to the sample. Called at every block start while it applies; the free rate and
    // the free countdown of synced triggers are left alone until then, and from unlock on.
    void lockToHostGrid (double ppq, double samplesPerQuarter) noexcept;
    void unlockFromHostGrid() noexcept { gridLocked = false; }

    // The sum of all active grains for this sample; advances them and retires finished ones.
    // The capture must keep its length while grains play: reset after preparing it again.
    StereoSample renderGrains (const CaptureBuffer& capture) noexcept;

    enum class VoiceLoop
    {
        lanes,
        scalarReference
    };
    void setVoiceLoop (VoiceLoop loop) noexcept
    {
        renderVoiceLoop = loop == VoiceLoop::lanes ? chooseVoiceLanes() : &renderVoicesScalar;
    }

    int countActiveGrains() const noexcept { return voices.active; }
    std::array<Grain, kMaxGrains> getGrains() const noexcept;
    int getSamplesUntilNextGrain() const noexcept { return samplesUntilNextGrain; }

private:
    struct Burst;

    // The scheduler's trigger: re-arms the countdown and starts a burst.
    void trigger (double bpm, float transform, double driftPhase, const CaptureBuffer& capture) noexcept;

    Burst makeBurst (float transform, double triggersPerSecond, int grainCount, double driftPhase,
                     const CaptureBuffer& capture) const noexcept;
    void spawnGrain (const Burst& burst, int index, int writeIndex, int captureLength) noexcept;
    double triggerInterval (double bpm, double driftPhase) const noexcept;
    // Ticks from the block's first sample until the grid point `gridPoint` (quarter notes), counted
    // as scheduleGrains counts them: the tick that plays the first sample at or after it.
    int ticksUntilGridPoint (double gridPoint) const noexcept;
    bool followsHostGrid() const noexcept;

    // Parameters
    GrainParameters parameters;
    double sampleRate = EngineMath::kFallbackSampleRate;

    // Voices, in slot order
    GrainVoices voices;
    VoiceRenderer renderVoiceLoop = chooseVoiceLanes();

    // Scheduler and generator
    int samplesUntilNextGrain = 0;

    // The host's grid, while locked: the block's position and tempo, the ticks since its start and
    // the next grid point, in quarter notes.
    bool gridLocked = false;
    double gridBlockPpq = 0.0;
    double gridSamplesPerQuarter = 1.0;
    int gridTicks = 0;
    double nextGridPoint = 0.0;
    std::uint32_t randomState = kInitialRandomState;
};
