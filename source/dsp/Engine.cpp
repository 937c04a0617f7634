#include "dsp/Engine.h"

#include "dsp/ColorStage.h"

namespace
{
constexpr int kMinimumScratchSamples = 16384;

float outputGain (const EngineParameters& parameters) noexcept
{
    return juce::Decibels::decibelsToGain (parameters.output);
}
} // namespace

void Engine::prepare (double newSampleRate, int maximumBlockSize, const EngineParameters& initial)
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);

    const auto scratchSamples = std::max (maximumBlockSize, kMinimumScratchSamples);
    dryBuffer.setSize (2, scratchSamples, false, false, true);
    wetBuffer.setSize (2, scratchSamples, false, false, true);

    capture.prepare (sampleRate, scratchSamples);
    grainEngine.prepare (sampleRate, scratchSamples);
    toneHighPass.prepare (sampleRate, scratchSamples);
    toneLowPass.prepare (sampleRate, scratchSamples);
    motionStage.prepare (sampleRate, scratchSamples);
    diffuseStage.prepare (sampleRate, scratchSamples);
    spaceStage.prepare (sampleRate, scratchSamples);
    outputStage.prepare (sampleRate, scratchSamples);
    outputStage.setTargets (EngineMath::unitValue (initial.mix), outputGain (initial),
                            initial.power ? 1.0f : 0.0f);
    outputStage.reset();

    transport.reset();
    // Each preparation starts the grain sequence somewhere new.
    grainEngine.setRandomState (grainEngine.getRandomState() ^ juce::Time::getMillisecondCounter());
    reset (true);
    publish (initial);
}

void Engine::reset (bool clearCapture) noexcept
{
    grainEngine.reset();
    toneHighPass.reset();
    toneLowPass.reset();
    motionStage.reset();
    diffuseStage.reset();
    spaceStage.reset();
    driftPhase = 0.0;
    if (clearCapture)
        capture.reset();

    // The display shows the stopped grains at once, not from the next block.
    auto values = displayFeed.read();
    values.activeGrains = 0;
    values.capturedSamples = capture.getCapturedSamples();
    displayFeed.publish (values);
}

void Engine::release() noexcept
{
    spaceStage.reset();
}

void Engine::passThroughOversizedBlock (juce::AudioBuffer<float>& buffer, int inputChannels,
                                        int outputChannels) noexcept
{
    // Input and output share the buffer, so only output channels beyond the inputs need filling.
    for (int channel = inputChannels; channel < outputChannels; ++channel)
    {
        if (buffer.hasBeenCleared())
            buffer.clear (channel, 0, buffer.getNumSamples());
        else
            buffer.copyFrom (channel, 0, buffer, inputChannels - 1, 0, buffer.getNumSamples());
    }
}

void Engine::copyInput (const juce::AudioBuffer<float>& buffer, int inputChannels, int numSamples) noexcept
{
    // A non-finite sample from the host would poison the capture and every recursive stage until
    // the next reset, so it enters the engine as silence.
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* destination = dryBuffer.getWritePointer (channel);
        if (buffer.hasBeenCleared())
        {
            juce::FloatVectorOperations::clear (destination, numSamples);
            continue;
        }

        const auto* source = buffer.getReadPointer (std::min (channel, inputChannels - 1));
        for (int i = 0; i < numSamples; ++i)
            destination[i] = std::isfinite (source[i]) ? source[i] : 0.0f;
    }
}

void Engine::process (juce::AudioBuffer<float>& buffer, int inputChannels, int outputChannels,
                      const EngineParameters& parameters, const HostTransport& hostTransport) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (inputChannels <= 0 || outputChannels <= 0 || numSamples <= 0)
        return;

    if (numSamples > dryBuffer.getNumSamples() || numSamples > wetBuffer.getNumSamples())
    {
        passThroughOversizedBlock (buffer, inputChannels, outputChannels);
        return;
    }

    copyInput (buffer, inputChannels, numSamples);
    wetBuffer.clear (0, numSamples);

    if (clearRequested.exchange (0) != 0)
        reset (true);

    const auto bpm = EngineMath::validTempo (hostTransport.bpm);
    hostBpm = bpm;
    const auto ppqValid = hostTransport.ppqPosition.has_value() && std::isfinite (*hostTransport.ppqPosition);
    const auto ppq = ppqValid ? *hostTransport.ppqPosition : 0.0;
    if (transport.blockStarts (hostTransport.isPlaying, ppqValid, ppq))
        reset (! parameters.freeze);

    runStages (parameters, bpm, numSamples);

    spaceStage.process (wetBuffer.getWritePointer (0), wetBuffer.getWritePointer (1), numSamples,
                        EngineMath::unitValue (parameters.space) *
                            EngineMath::unitValue (parameters.transform),
                        EngineMath::unitValue (parameters.spaceSize));

    const auto transformAmount = EngineMath::unitValue (parameters.transform);
    const auto widthFactor = (parameters.width * 0.01f - 1.0f) * transformAmount + 1.0f;
    outputStage.setTargets (EngineMath::unitValue (parameters.mix), outputGain (parameters),
                            parameters.power ? 1.0f : 0.0f);
    outputStage.process (wetBuffer.getReadPointer (0), wetBuffer.getReadPointer (1),
                         dryBuffer.getReadPointer (0), dryBuffer.getReadPointer (1),
                         buffer.getWritePointer (0),
                         outputChannels >= 2 ? buffer.getWritePointer (1) : nullptr, numSamples, widthFactor);

    for (int channel = 2; channel < outputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    publish (parameters);
    transport.blockEnds (ppqValid, ppq, numSamples, sampleRate, bpm);
}

void Engine::runStages (const EngineParameters& parameters, double bpm, int numSamples) noexcept
{
    const auto transformAmount = EngineMath::unitValue (parameters.transform);
    const auto motionAmount = EngineMath::unitValue (parameters.motion) * transformAmount;
    const auto diffuseAmount = EngineMath::unitValue (parameters.diffuse) * transformAmount;
    const auto color = colorShape (EngineMath::unitValue (parameters.color) * transformAmount);
    const auto captureFeedback = feedbackGain (EngineMath::unitValue (parameters.feedback), transformAmount);
    const auto cutoffs = toneCutoffs (parameters.hpf, parameters.lpf, transformAmount);
    toneHighPass.setCutoff (cutoffs.highPass);
    toneLowPass.setCutoff (cutoffs.lowPass);
    // Below an audible transform the tone filters are bypassed and keep their state.
    const auto filtersRun = transformAmount > EngineMath::kInaudibleAmount;
    const auto frozen = parameters.freeze;
    const auto driftStep =
        (0.025 + 0.19 * static_cast<double> (EngineMath::unitValue (parameters.grains.drift)) *
                     static_cast<double> (transformAmount)) *
        EngineMath::kPhaseTwoPi / sampleRate;

    grainEngine.setParameters (parameters.grains);

    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);
    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        driftPhase = EngineMath::advancePhase (driftPhase, driftStep);

        const auto inLeft = dryLeft[i];
        const auto inRight = dryRight[i];

        grainEngine.scheduleGrains (bpm, transformAmount, driftPhase, capture);
        const auto grains = grainEngine.renderGrains (capture);
        // Only sounding grains feed back, so an empty pool adds nothing to the capture.
        const auto feedbackSource = grainEngine.countActiveGrains() > 0 ? grains : StereoSample {};

        auto left = inLeft + (grains.left - inLeft) * transformAmount;
        auto right = inRight + (grains.right - inRight) * transformAmount;
        if (filtersRun)
        {
            left = toneLowPass.processSample (0, toneHighPass.processSample (0, left));
            right = toneLowPass.processSample (1, toneHighPass.processSample (1, right));
        }

        const auto moved = motionStage.process (left, right, motionAmount);
        const auto diffused = diffuseStage.process (moved.left, moved.right, diffuseAmount);
        wetLeft[i] = processColor (diffused.left, color);
        wetRight[i] = processColor (diffused.right, color);

        if (! frozen)
            capture.write (inLeft, inRight, feedbackSource.left, feedbackSource.right, captureFeedback);
    }
}

void Engine::publish (const EngineParameters& parameters) noexcept
{
    DisplayFeed::Values values;
    values.sampleRate = sampleRate;
    values.hostBpm = hostBpm;
    values.capturedSamples = capture.getCapturedSamples();
    values.captureSeconds = parameters.grains.captureLength;
    values.activeGrains = grainEngine.countActiveGrains();
    values.frozen = parameters.freeze;
    values.powerOn = parameters.power;
    displayFeed.publish (values);
}
