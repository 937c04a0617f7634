#pragma once

#include "dsp/CaptureBuffer.h"
#include "dsp/ColorStage.h"
#include "dsp/DiffuseStage.h"
#include "dsp/DisplayFeed.h"
#include "dsp/GrainEngine.h"
#include "dsp/MotionStage.h"
#include "dsp/OutputStage.h"
#include "dsp/ResetFade.h"
#include "dsp/SpaceStage.h"
#include "dsp/ToneFilter.h"
#include "dsp/TransportTracker.h"

#include <atomic>
#include <optional>

// Plain parameter values for one block, each within its parameter's range: percentages from 0 to
// 100 (feedback to 85, width to 200), grain size in ms, rate and cut-offs in Hz, the capture length
// in seconds, the output level in dB. The defaults are the plug-in's.
struct EngineParameters
{
    bool power = true;
    float transform = 55.0f;
    GrainParameters grains;
    float feedback = 0.0f;
    bool freeze = false;
    float hpf = 20.0f, lpf = 20000.0f;
    float motion = 0.0f, diffuse = 0.0f, space = 8.0f, spaceSize = 58.0f, color = 0.0f;
    float width = 100.0f, mix = 100.0f, output = 0.0f;
    // Synced triggers on the host's grid while it plays, and jumps of its playhead keep the capture.
    bool gridLock = false;
    // The host's bypass: the output goes to the plain input as with power off, while everything
    // else runs on.
    bool bypassed = false;
};

// The host's transport at the start of a block.
struct HostTransport
{
    double bpm = EngineMath::kFallbackTempo; // made valid by the engine
    bool isPlaying = false;
    std::optional<double> ppqPosition;
};

// The whole block pipeline: input copy, capture, grains, transform crossfade, tone filters, motion,
// diffusion and the capture feedback per sample; color over each stretch of constant shape; then the
// reverb, width, mix, output and power over the block. Always stereo inside; plain values in, audio out.
//
// The values arrive once per block. Those that act on the signal directly (the transform crossfade,
// the motion, diffusion, color and width it scales, the filter cut-offs and the filters' bypass)
// move to a new value over 20 ms instead of jumping, so that stepped automation does not click;
// while nothing moves, a block runs on constants. Values read when a grain starts need no ramp:
// every grain fades in.
class Engine
{
public:
    Engine() = default;
    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    // Sizes every buffer for the rate (a non-finite rate or one not above 1 counts as 44.1 kHz) and
    // blocks of up to maximumBlockSize, jumps the output ramps to `initial`, starts the grain
    // sequence somewhere new and resets everything, the capture included.
    void prepare (double sampleRate, int maximumBlockSize, const EngineParameters& initial);

    // Every grain idle and every effect tail cleared at once; optionally the capture emptied too.
    // Outside processing, callers hold the audio callback's lock.
    void reset (bool clearCapture) noexcept;

    // The same reset from the audio thread while audio plays: the processed signal crossfades to
    // the input over 10 ms, the reset happens there and the processed signal fades back in, so the
    // output takes no step. Transport starts, jumps and Clear reset this way too.
    void requestReset (bool clearCapture) noexcept { resetFade.request (clearCapture); }

    // Cuts the reverb's tail; buffers stay allocated.
    void release() noexcept;

    // Empties the capture at the start of the next processed block; two requests count as one.
    void requestClear() noexcept { clearRequested.store (1); }

    // Processes the buffer's first channels in place: inputChannels are read (a missing right
    // channel repeats the left), outputChannels written, any further channel cleared. A block
    // longer than the prepared size passes through untouched.
    void process (juce::AudioBuffer<float>& buffer, int inputChannels, int outputChannels,
                  const EngineParameters& parameters, const HostTransport& hostTransport) noexcept;

    // Restarts the grain generator from a known state, for reproducible renders.
    void setGrainRandomState (std::uint32_t state) noexcept { grainEngine.setRandomState (state); }

    // The grain voices' loop: SIMD lanes, or the plain scalar loop that renders are compared with.
    void setGrainVoiceLoop (GrainEngine::VoiceLoop loop) noexcept { grainEngine.setVoiceLoop (loop); }

    const DisplayFeed& getDisplayFeed() const noexcept { return displayFeed; }

private:
    void passThroughOversizedBlock (juce::AudioBuffer<float>& buffer, int inputChannels,
                                    int outputChannels) noexcept;
    void copyInput (const juce::AudioBuffer<float>& buffer, int inputChannels, int numSamples) noexcept;
    struct SampleAmounts;
    void setRampTargets (const EngineParameters& parameters) noexcept;
    bool isRamping() const noexcept;
    // The drift phase's step per sample: a slow sway that quickens with drift and transform.
    double driftStep (double driftUnit, float transformAmount) const noexcept;
    // Both render the samples from start to end of the block.
    void runStages (const EngineParameters& parameters, double bpm, int start, int end) noexcept;
    void runRampingStages (const EngineParameters& parameters, double bpm, int start, int end) noexcept;
    template <typename NextAmounts>
    void renderSpan (int start, int end, double bpm, const ColorShape& color, float captureFeedback,
                     bool frozen, NextAmounts&& nextAmounts) noexcept;
    void publish (const EngineParameters& parameters) noexcept;

    // Host and timing
    double sampleRate = EngineMath::kFallbackSampleRate;
    double hostBpm = EngineMath::kFallbackTempo;
    TransportTracker transport;

    // Scratch buffers holding the block's input copy, the dry signal as the mix adds it (in phase
    // with the color stage's filters), and the processed signal
    juce::AudioBuffer<float> dryBuffer, mixDryBuffer, wetBuffer;
    bool mixAddsDry = false;

    // Stages, in pipeline order
    CaptureBuffer capture;
    GrainEngine grainEngine;
    double driftPhase = 0.0;
    ToneFilter toneHighPass { ToneFilter::Type::highPass };
    ToneFilter toneLowPass { ToneFilter::Type::lowPass };
    MotionStage motionStage;
    DiffuseStage diffuseStage;
    ColorStage colorStage;
    SpaceStage spaceStage;
    OutputStage outputStage;
    ResetFade resetFade;

    // Ramps of the amounts that act on the signal: units in [0, 1] (motion, diffusion and color
    // before transform scales them), cut-off settings in Hz, and the share of filtered signal.
    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using FrequencyRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;
    LinearRamp transformRamp, motionRamp, diffuseRamp, colorRamp, filterMixRamp;
    FrequencyRamp highPassRamp, lowPassRamp;

    std::atomic<std::uint8_t> clearRequested { 0 };
    DisplayFeed displayFeed;
};
