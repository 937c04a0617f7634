/*
 * Runs the whole effect block by block. The input is copied into a dry buffer with non-finite
 * samples zeroed. Each sample then goes through grains read from the capture, the tone filters,
 * motion and diffusion into a wet buffer; color and space follow over spans, and the output stage
 * mixes wet and dry into the host buffer. prepare must come first: it sizes the scratch buffers
 * and every stage, sets the ramps straight to the initial parameters and publishes the display
 * state. Transport events and clear requests only ask resetFade for a reset, and the block is
 * split so that reset runs where its fade-out ends. While any ramp moves, a per-sample path
 * replaces the constant one.
 */
#include "dsp/Engine.h"

#include "dsp/ColorStage.h"

namespace
{
constexpr int kMinimumScratchSamples = 16384;

constexpr double kRampSeconds = 0.02;

// The output stage's share of processed signal: power on and not bypassed.
float outputPower (const EngineParameters& parameters) noexcept
{
    return parameters.power && ! parameters.bypassed ? 1.0f : 0.0f;
}

float outputGain (const EngineParameters& parameters) noexcept
{
    // output is in decibels: −6 dB gives a gain of about 0.5.
    return juce::Decibels::decibelsToGain (parameters.output);
}

// The mid/side width the transform amount lets through: 1 leaves the image as it is.
float widthFactor (const EngineParameters& parameters) noexcept
{
    // width is in percent. Example: width 150 at transform 0.5 gives (1.5 − 1) × 0.5 + 1 = 1.25;
    // at transform 0 the factor is 1, whatever the width.
    return (parameters.width * 0.01f - 1.0f) * EngineMath::unitValue (parameters.transform) + 1.0f;
}
} // namespace

void Engine::prepare (double newSampleRate, int maximumBlockSize, const EngineParameters& initial)
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);

    // The floor lets a block larger than the host's reported maximum still be processed, up to
    // 16384 samples.
    const auto scratchSamples = std::max (maximumBlockSize, kMinimumScratchSamples);
    // Avoiding reallocation keeps the memory when a later prepare asks for the same size or a
    // smaller one.
    dryBuffer.setSize (2, scratchSamples, false, false, true);
    mixDryBuffer.setSize (2, scratchSamples, false, false, true);
    wetBuffer.setSize (2, scratchSamples, false, false, true);

    // The capture keeps its memory and content when its length is unchanged, but reset (true)
    // below empties it all the same.
    capture.prepare (sampleRate, scratchSamples);
    grainEngine.prepare (sampleRate, scratchSamples);
    toneHighPass.prepare (sampleRate, scratchSamples);
    toneLowPass.prepare (sampleRate, scratchSamples);
    motionStage.prepare (sampleRate, scratchSamples);
    diffuseStage.prepare (sampleRate, scratchSamples);
    colorStage.prepare (sampleRate);
    spaceStage.prepare (sampleRate, scratchSamples);
    outputStage.prepare (sampleRate, scratchSamples);
    outputStage.setTargets (EngineMath::unitValue (initial.mix), outputGain (initial), outputPower (initial),
                            widthFactor (initial));
    outputStage.reset();
    resetFade.prepare (sampleRate);

    // The ramps start at the initial values rather than moving towards them.
    const auto forEachRamp = [this] (auto&& action)
    {
        for (auto* ramp : { &transformRamp, &motionRamp, &diffuseRamp, &colorRamp, &filterMixRamp })
            action (*ramp);
        for (auto* ramp : { &highPassRamp, &lowPassRamp })
            action (*ramp);
    };
    // The order matters: the ramps are reset to 20 ms, then get their targets, then jump to them,
    // so no ramp moves after prepare.
    forEachRamp ([this] (auto& ramp) { ramp.reset (sampleRate, kRampSeconds); });
    setRampTargets (initial);
    forEachRamp ([] (auto& ramp) { ramp.setCurrentAndTargetValue (ramp.getTargetValue()); });

    transport.reset();
    resetFade.reset();
    // Each preparation starts the grain sequence somewhere new.
    grainEngine.setRandomState (grainEngine.getRandomState() ^ juce::Time::getMillisecondCounter());
    // reset publishes the emptied state; publish then fills the display feed with the initial
    // parameters.
    reset (true);
    publish (initial);
}

void Engine::reset (bool clearCapture) noexcept
{
    // Only the capture's reset depends on clearCapture, which is how a frozen capture, or a
    // transport jump under the grid lock, keeps its content. colorStage.reset also makes the next
    // saturation fade in from clean.
    grainEngine.reset();
    toneHighPass.reset();
    toneLowPass.reset();
    motionStage.reset();
    diffuseStage.reset();
    colorStage.reset();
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
    // An empty block, or one without inputs or outputs, leaves the buffer and all state untouched.
    if (inputChannels <= 0 || outputChannels <= 0 || numSamples <= 0)
        return;

    // A block larger than the scratch buffers cannot be processed without allocating, so it passes
    // through dry, and neither the stages nor the transport advance.
    if (numSamples > dryBuffer.getNumSamples() || numSamples > wetBuffer.getNumSamples())
    {
        passThroughOversizedBlock (buffer, inputChannels, outputChannels);
        return;
    }

    copyInput (buffer, inputChannels, numSamples);
    wetBuffer.clear (0, numSamples);

    // exchange takes the request and clears it in one step, so several requests before a block
    // give one reset; a clear always empties the capture.
    if (clearRequested.exchange (0) != 0)
        resetFade.request (true);

    const auto bpm = EngineMath::validTempo (hostTransport.bpm);
    hostBpm = bpm;
    const auto ppqValid = hostTransport.ppqPosition.has_value() && std::isfinite (*hostTransport.ppqPosition);
    const auto ppq = ppqValid ? *hostTransport.ppqPosition : 0.0;
    // With the grid lock, a loop wrap or locate keeps the capture, so that a looped phrase keeps
    // its texture; a start from stopped empties it either way.
    const auto event = transport.blockStarts (hostTransport.isPlaying, ppqValid, ppq);
    // Any transport event resets after a fade. The capture is kept while frozen, or when the grid
    // lock is on and the event is a jump.
    if (event != TransportTracker::Event::none)
        resetFade.request (! parameters.freeze &&
                           ! (parameters.gridLock && event == TransportTracker::Event::jump));

    grainEngine.setParameters (parameters.grains);
    // The grid follows the host's tempo only within the range the grains' timing accepts; outside
    // it the free countdown runs at 120 BPM, as without the lock.
    if (parameters.gridLock && hostTransport.isPlaying && ppqValid &&
        EngineMath::isUsableTempo (hostTransport.bpm))
        grainEngine.lockToHostGrid (ppq, sampleRate * 60.0 / hostTransport.bpm);
    else
        grainEngine.unlockFromHostGrid();

    // Decided once per block, so every span uses the same dry path.
    mixAddsDry = outputStage.addsDry (EngineMath::unitValue (parameters.mix));

    // A pending reset splits the block where its fade-out ends.
    for (int start = 0; start < numSamples;)
    {
        // Example: in a 64-sample block whose reset is 20 samples away, the first span runs from 0
        // to 20 and the reset happens before the next span starts.
        const auto untilReset = resetFade.samplesUntilReset();
        const auto end = untilReset > 0 ? std::min (numSamples, start + untilReset) : numSamples;
        runStages (parameters, bpm, start, end);
        // Space runs before the fade, so its tail fades out with the rest of the wet signal and
        // the reset clears state that is already silent.
        spaceStage.process (
            wetBuffer.getWritePointer (0, start), wetBuffer.getWritePointer (1, start), end - start,
            EngineMath::unitValue (parameters.space) * EngineMath::unitValue (parameters.transform),
            EngineMath::unitValue (parameters.spaceSize));
        resetFade.apply (wetBuffer.getWritePointer (0, start), wetBuffer.getWritePointer (1, start),
                         dryBuffer.getReadPointer (0, start), dryBuffer.getReadPointer (1, start),
                         end - start);
        if (resetFade.isResetDue())
        {
            reset (resetFade.resetClearsCapture());
            resetFade.resetDone();
        }
        start = end;
    }

    // The output stage's targets are set once per block, after all spans.
    outputStage.setTargets (EngineMath::unitValue (parameters.mix), outputGain (parameters),
                            outputPower (parameters), widthFactor (parameters));
    // When the mix adds dry, the first pair of dry pointers is the copy colorStage brought in
    // phase with the wet signal; otherwise the raw dry buffer fills both pairs.
    const auto& mixDry = mixAddsDry ? mixDryBuffer : dryBuffer;
    const OutputStage::Dry dry { mixDry.getReadPointer (0), mixDry.getReadPointer (1),
                                 dryBuffer.getReadPointer (0), dryBuffer.getReadPointer (1) };
    outputStage.process (wetBuffer.getReadPointer (0), wetBuffer.getReadPointer (1), dry,
                         buffer.getWritePointer (0),
                         outputChannels >= 2 ? buffer.getWritePointer (1) : nullptr, numSamples);

    // Outputs beyond the first two are silenced.
    for (int channel = 2; channel < outputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    publish (parameters);
    // The transport hears of the block's end only after processing, so the next blockStarts can
    // tell a continuation from a jump.
    transport.blockEnds (ppqValid, ppq, numSamples, sampleRate, hostTransport.bpm);
}

// The amounts that act on the signal at one sample.
struct Engine::SampleAmounts
{
    // motion and diffuse arrive already multiplied by transform, so at transform 0 neither stage
    // acts.
    float transform, motion, diffuse, filterMix;
    double driftStep;
};

void Engine::setRampTargets (const EngineParameters& parameters) noexcept
{
    const auto transformAmount = EngineMath::unitValue (parameters.transform);
    // Below an audible transform the tone filters stand aside. Coming back, they start from rest
    // rather than from whatever they held when they stopped, and fade in.
    const auto filtersWanted = transformAmount > EngineMath::kInaudibleAmount;
    // The filters are reset only when their mix ramp rests at 0, so a reversal in the middle of a
    // fade-out keeps the filters' state.
    if (filtersWanted && filterMixRamp.getCurrentValue() <= 0.0f && ! filterMixRamp.isSmoothing())
    {
        toneHighPass.reset();
        toneLowPass.reset();
    }

    transformRamp.setTargetValue (transformAmount);
    motionRamp.setTargetValue (EngineMath::unitValue (parameters.motion));
    diffuseRamp.setTargetValue (EngineMath::unitValue (parameters.diffuse));
    colorRamp.setTargetValue (EngineMath::unitValue (parameters.color));
    filterMixRamp.setTargetValue (filtersWanted ? 1.0f : 0.0f);
    highPassRamp.setTargetValue (parameters.hpf);
    lowPassRamp.setTargetValue (parameters.lpf);
}

double Engine::driftStep (double driftUnit, float transformAmount) const noexcept
{
    // Phase per sample: the rate runs from 0.025 per second with no drift or transform to 0.215 at
    // both full, times kPhaseTwoPi, divided by the sample rate.
    return (0.025 + 0.19 * driftUnit * static_cast<double> (transformAmount)) * EngineMath::kPhaseTwoPi /
           sampleRate;
}

bool Engine::isRamping() const noexcept
{
    return transformRamp.isSmoothing() || motionRamp.isSmoothing() || diffuseRamp.isSmoothing() ||
           colorRamp.isSmoothing() || filterMixRamp.isSmoothing() || highPassRamp.isSmoothing() ||
           lowPassRamp.isSmoothing();
}

// Runs grains, tone filters, motion and diffusion per sample, writing the input into the capture
// unless frozen, then runs color over the whole span. Color follows ramps only from span to span,
// which is why runRampingStages calls this in steps of 16. nextAmounts gives each sample's
// amounts, either fixed or taken from the ramps.
template <typename NextAmounts>
void Engine::renderSpan (int start, int end, double bpm, const ColorShape& color, float captureFeedback,
                         bool frozen, NextAmounts&& nextAmounts) noexcept
{
    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);
    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);

    for (int i = start; i < end; ++i)
    {
        const SampleAmounts amounts = nextAmounts();
        driftPhase = EngineMath::advancePhase (driftPhase, amounts.driftStep);

        const auto inLeft = dryLeft[i];
        const auto inRight = dryRight[i];

        grainEngine.scheduleGrains (bpm, amounts.transform, driftPhase, capture);
        // Grains read the capture before this sample's input is written into it.
        const auto grains = grainEngine.renderGrains (capture);
        // Only sounding grains feed back, so an empty pool adds nothing to the capture.
        const auto feedbackSource = grainEngine.countActiveGrains() > 0 ? grains : StereoSample {};

        // Transform crossfades from input to grains. Example: at 0.25, an input of 1 and a grain
        // of 0 give 0.75.
        auto left = inLeft + (grains.left - inLeft) * amounts.transform;
        auto right = inRight + (grains.right - inRight) * amounts.transform;
        if (amounts.filterMix > 0.0f)
        {
            const auto filteredLeft = toneLowPass.processSample (0, toneHighPass.processSample (0, left));
            const auto filteredRight = toneLowPass.processSample (1, toneHighPass.processSample (1, right));
            // At full mix the filtered sample is used as it is, without the blend's rounding.
            const auto fullyFiltered = amounts.filterMix >= 1.0f;
            left = fullyFiltered ? filteredLeft : left + (filteredLeft - left) * amounts.filterMix;
            right = fullyFiltered ? filteredRight : right + (filteredRight - right) * amounts.filterMix;
        }

        const auto moved = motionStage.process (left, right, amounts.motion);
        const auto diffused = diffuseStage.process (moved.left, moved.right, amounts.diffuse);
        wetLeft[i] = diffused.left;
        wetRight[i] = diffused.right;

        // While frozen the capture is not written at all, so its content and write position hold.
        if (! frozen)
            capture.write (inLeft, inRight, feedbackSource.left, feedbackSource.right, captureFeedback);
    }
    float* mixDryLeft = nullptr;
    float* mixDryRight = nullptr;
    // The dry signal is copied because colorStage shifts it in place, while dryBuffer must stay
    // raw for resetFade and the output stage.
    if (mixAddsDry)
    {
        mixDryLeft = mixDryBuffer.getWritePointer (0, start);
        mixDryRight = mixDryBuffer.getWritePointer (1, start);
        std::copy (dryLeft + start, dryLeft + end, mixDryLeft);
        std::copy (dryRight + start, dryRight + end, mixDryRight);
    }
    colorStage.process (wetLeft + start, wetRight + start, mixDryLeft, mixDryRight, end - start, color);
}

void Engine::runStages (const EngineParameters& parameters, double bpm, int start, int end) noexcept
{
    setRampTargets (parameters);
    // While any ramp moves, the per-sample path runs; otherwise every amount is constant over the
    // span.
    if (isRamping())
    {
        runRampingStages (parameters, bpm, start, end);
        return;
    }

    const auto transformAmount = EngineMath::unitValue (parameters.transform);
    const auto cutoffs = toneCutoffs (parameters.hpf, parameters.lpf, transformAmount);
    toneHighPass.setCutoff (cutoffs.highPass);
    toneLowPass.setCutoff (cutoffs.lowPass);

    // With no ramp moving, the filter mix target equals its current value.
    const SampleAmounts amounts {
        transformAmount, EngineMath::unitValue (parameters.motion) * transformAmount,
        EngineMath::unitValue (parameters.diffuse) * transformAmount, filterMixRamp.getTargetValue(),
        driftStep (static_cast<double> (EngineMath::unitValue (parameters.grains.drift)), transformAmount)
    };
    renderSpan (start, end, bpm, colorShape (EngineMath::unitValue (parameters.color) * transformAmount),
                feedbackGain (EngineMath::unitValue (parameters.feedback), transformAmount),
                parameters.freeze, [&amounts] { return amounts; });
}

void Engine::runRampingStages (const EngineParameters& parameters, double bpm, int start, int end) noexcept
{
    // Filter coefficients and the saturation's shape follow the ramps in short steps; the crossfade
    // and the amounts of motion and diffusion follow them at every sample.
    constexpr int kCoefficientStep = 16;

    const auto drift = static_cast<double> (EngineMath::unitValue (parameters.grains.drift));
    // Feedback uses the transform ramp's target for the whole span, not its moving value.
    const auto captureFeedback =
        feedbackGain (EngineMath::unitValue (parameters.feedback), transformRamp.getTargetValue());
    const auto nextAmounts = [this, drift]
    {
        const auto transformAmount = transformRamp.getNextValue();
        return SampleAmounts { transformAmount, motionRamp.getNextValue() * transformAmount,
                               diffuseRamp.getNextValue() * transformAmount, filterMixRamp.getNextValue(),
                               driftStep (drift, transformAmount) };
    };

    // Example: a 40-sample span runs as steps of 16, 16 and 8. Cutoffs and color are read at each
    // step's start, and those three ramps then skip the step's length to stay in time with the
    // ones nextAmounts advances sample by sample.
    for (int stepStart = start; stepStart < end; stepStart += kCoefficientStep)
    {
        const auto stepEnd = std::min (stepStart + kCoefficientStep, end);
        const auto transformAmount = transformRamp.getCurrentValue();
        const auto cutoffs =
            toneCutoffs (highPassRamp.getCurrentValue(), lowPassRamp.getCurrentValue(), transformAmount);
        toneHighPass.setCutoff (cutoffs.highPass);
        toneLowPass.setCutoff (cutoffs.lowPass);
        const auto color = colorShape (colorRamp.getCurrentValue() * transformAmount);
        highPassRamp.skip (stepEnd - stepStart);
        lowPassRamp.skip (stepEnd - stepStart);
        colorRamp.skip (stepEnd - stepStart);

        renderSpan (stepStart, stepEnd, bpm, color, captureFeedback, parameters.freeze, nextAmounts);
    }
}

void Engine::publish (const EngineParameters& parameters) noexcept
{
    // This runs at the end of every processed block and of prepare, and it overwrites the whole
    // feed, including what reset published.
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
