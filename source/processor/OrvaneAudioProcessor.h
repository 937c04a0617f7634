#pragma once

#include "dsp/CaptureBuffer.h"
#include "dsp/DiffuseStage.h"
#include "dsp/GrainEngine.h"
#include "dsp/MotionStage.h"
#include "dsp/OutputStage.h"
#include "dsp/SpaceStage.h"
#include "dsp/ToneFilter.h"
#include "processor/TransportTracker.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

class OrvaneAudioProcessor : public juce::AudioProcessor, private juce::AudioProcessorValueTreeState::Listener
{
public:
    OrvaneAudioProcessor();
    ~OrvaneAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    // Engine values for the editor; safe to read from any thread.
    bool isFrozen() const noexcept;
    bool isPowerOn() const noexcept;
    double getCurrentSampleRate() const noexcept
    {
        return currentSampleRate.load (std::memory_order_relaxed);
    }
    double getHostBpm() const noexcept { return hostBpm.load (std::memory_order_relaxed); }
    int getCapturedSamples() const noexcept { return capture.getCapturedSamples(); }
    int getActiveGrainCount() const noexcept { return activeGrainCount.load (std::memory_order_relaxed); }
    // Seconds of captured audio the grains can reach, for the display.
    float getCapturedSeconds() const noexcept;

    // Restarts the grain generator from a known state, for reproducible renders. Preparation
    // seeds it from the clock, so call this after prepareToPlay.
    void setGrainRandomState (std::uint32_t state) noexcept { grainEngine.setRandomState (state); }

    // Empties the capture at the start of the next processed block.
    void requestClear() noexcept { clearRequested.store (1); }

    // Returns every voice to idle and clears all effect state; optionally empties the capture too.
    // Outside processBlock, callers hold the callback lock.
    void resetEngine (bool clearCapture) noexcept;

private:
    // Indices into rawParameters, in host order.
    enum class Param
    {
        power,
        transform,
        grainSize,
        grainRate,
        density,
        position,
        jitter,
        drift,
        reverse,
        spread,
        feedback,
        smooth,
        captureLength,
        rateSync,
        freeze,
        hpf,
        lpf,
        motion,
        diffuse,
        space,
        spaceSize,
        color,
        width,
        mix,
        output,
        count
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    float rawValue (Param param) const noexcept;
    float unitValue (Param param) const noexcept;
    void resetEffectState() noexcept;
    void passThroughOversizedBlock (juce::AudioBuffer<float>& buffer, int inputChannels,
                                    int outputChannels) noexcept;
    void copyInput (const juce::AudioBuffer<float>& buffer, int inputChannels, int numSamples) noexcept;

    juce::AudioProcessorValueTreeState parameters;

    // Engine: host and timing
    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<double> hostBpm { 120.0 };
    TransportTracker transport;

    // Engine: scratch buffers holding the block's input copy and its processed signal
    juce::AudioBuffer<float> dryBuffer, wetBuffer;

    // Engine: stages, in pipeline order
    CaptureBuffer capture;
    GrainEngine grainEngine;
    std::atomic<int> activeGrainCount { 0 };
    double driftPhase = 0.0;
    ToneFilter toneHighPass { ToneFilter::Type::highPass };
    ToneFilter toneLowPass { ToneFilter::Type::lowPass };
    MotionStage motionStage;
    DiffuseStage diffuseStage;
    SpaceStage spaceStage;
    OutputStage outputStage;

    std::atomic<std::uint8_t> clearRequested { 0 };
    std::array<std::atomic<float>*, static_cast<size_t> (Param::count)> rawParameters {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
