#include "processor/OrvaneAudioProcessor.h"

#include "dsp/ColorStage.h"
#include "dsp/EngineMath.h"
#include "editor/OrvaneAudioProcessorEditor.h"
#include "processor/ParameterLayout.h"
#include "product/ParameterTable.h"

namespace
{
constexpr int kMinimumScratchSamples = 16384;
constexpr double kTailSeconds = 8.0;
// Below this transform amount the tone filters are bypassed and keep their state.
constexpr float kFilterThreshold = 0.00001f;
} // namespace

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (size_t i = 0; i < kParameterTable.size(); ++i)
        rawParameters[i] = parameters.getRawParameterValue (kParameterTable[i].id);

    grainEngine.setParameters (grainParametersOf (parameters));

    for (const auto& spec : kParameterTable)
        parameters.addParameterListener (spec.id, this);

    userDataStore.setProductInfo (productInfo);
}

OrvaneAudioProcessor::~OrvaneAudioProcessor()
{
    for (const auto& spec : kParameterTable)
        parameters.removeParameterListener (spec.id, this);
}

const juce::String OrvaneAudioProcessor::getName() const
{
    return "Orvane";
}

double OrvaneAudioProcessor::getTailLengthSeconds() const
{
    return kTailSeconds;
}

bool OrvaneAudioProcessor::acceptsMidi() const
{
    return false;
}

bool OrvaneAudioProcessor::producesMidi() const
{
    return false;
}

bool OrvaneAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new OrvaneAudioProcessorEditor (*this);
}

bool OrvaneAudioProcessor::hasEditor() const
{
    return true;
}

int OrvaneAudioProcessor::getNumPrograms()
{
    return 1;
}

int OrvaneAudioProcessor::getCurrentProgram()
{
    return 0;
}

void OrvaneAudioProcessor::setCurrentProgram (int) {}

const juce::String OrvaneAudioProcessor::getProgramName (int)
{
    return {};
}

void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

// Runs on whichever thread changed the parameter, the audio thread included.
void OrvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! isApplyingState.load())
        currentPresetModified.store (true);
}

float OrvaneAudioProcessor::rawValue (Param param) const noexcept
{
    const auto* value = rawParameters[static_cast<size_t> (param)];
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

float OrvaneAudioProcessor::unitValue (Param param) const noexcept
{
    return EngineMath::unitValue (rawValue (param));
}

bool OrvaneAudioProcessor::isFrozen() const noexcept
{
    return rawValue (Param::freeze) >= 0.5f;
}

bool OrvaneAudioProcessor::isPowerOn() const noexcept
{
    return rawValue (Param::power) >= 0.5f;
}

float OrvaneAudioProcessor::getCapturedSeconds() const noexcept
{
    return capturedSecondsForDisplay (getCapturedSamples(), getCurrentSampleRate(),
                                      rawValue (Param::captureLength));
}

void OrvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto rate = EngineMath::validSampleRate (sampleRate);
    currentSampleRate.store (rate, std::memory_order_relaxed);

    const auto scratchSamples = std::max (maximumExpectedSamplesPerBlock, kMinimumScratchSamples);
    dryBuffer.setSize (2, scratchSamples, false, false, true);
    wetBuffer.setSize (2, scratchSamples, false, false, true);

    capture.prepare (rate);
    grainEngine.prepare (rate);
    motionStage.prepare (rate);
    diffuseStage.prepare (rate);
    spaceStage.prepare (rate, scratchSamples);
    outputStage.prepare (rate, unitValue (Param::mix), decibelsToGain (rawValue (Param::output)),
                         isPowerOn() ? 1.0f : 0.0f);

    transport.reset();
    // Each preparation starts the grain sequence somewhere new.
    grainEngine.setRandomState (grainEngine.getRandomState() ^ juce::Time::getMillisecondCounter());
    resetEngine (true);
}

void OrvaneAudioProcessor::releaseResources()
{
    spaceStage.reset();
}

void OrvaneAudioProcessor::resetEngine (bool clearCapture) noexcept
{
    grainEngine.reset();
    activeGrainCount.store (0, std::memory_order_relaxed);
    resetEffectState();
    if (clearCapture)
        capture.clear();
}

void OrvaneAudioProcessor::resetEffectState() noexcept
{
    toneHighPass.reset();
    toneLowPass.reset();
    motionStage.reset();
    diffuseStage.reset();
    spaceStage.reset();
    driftPhase = 0.0;
}

void OrvaneAudioProcessor::passThroughOversizedBlock (juce::AudioBuffer<float>& buffer, int inputChannels,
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

void OrvaneAudioProcessor::copyInput (const juce::AudioBuffer<float>& buffer, int inputChannels,
                                      int numSamples) noexcept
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

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto inputChannels = std::min (getMainBusNumInputChannels(), buffer.getNumChannels());
    const auto outputChannels = std::min (getMainBusNumOutputChannels(), buffer.getNumChannels());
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
        resetEngine (true);

    auto bpm = EngineMath::kFallbackTempo;
    auto isPlaying = false;
    auto ppqValid = false;
    auto ppq = 0.0;
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            isPlaying = position->getIsPlaying();
            if (const auto tempo = position->getBpm())
                bpm = EngineMath::validTempo (*tempo);
            if (const auto quarterNotes = position->getPpqPosition();
                quarterNotes && std::isfinite (*quarterNotes))
            {
                ppq = *quarterNotes;
                ppqValid = true;
            }
        }
    }
    bpm = EngineMath::validTempo (bpm);
    hostBpm.store (bpm, std::memory_order_relaxed);

    const auto frozen = isFrozen();
    if (transport.blockStarts (isPlaying, ppqValid, ppq))
        resetEngine (! frozen);

    const auto rate = EngineMath::validSampleRate (getCurrentSampleRate());
    const auto transformAmount = unitValue (Param::transform);
    outputStage.setTargets (unitValue (Param::mix), decibelsToGain (rawValue (Param::output)),
                            isPowerOn() ? 1.0f : 0.0f);
    const auto widthFactor =
        (juce::jlimit (0.0f, 2.0f, rawValue (Param::width) * 0.01f) - 1.0f) * transformAmount + 1.0f;
    const auto motionAmount = unitValue (Param::motion) * transformAmount;
    const auto diffuseAmount = unitValue (Param::diffuse) * transformAmount;
    const auto color = colorShape (unitValue (Param::color) * transformAmount);
    const auto captureFeedback = feedbackGain (unitValue (Param::feedback), transformAmount);
    const auto cutoffs = toneCutoffs (rawValue (Param::hpf), rawValue (Param::lpf), transformAmount);
    toneHighPass.setCutoff (cutoffs.highPass, rate);
    toneLowPass.setCutoff (cutoffs.lowPass, rate);
    const auto filtersRun = transformAmount > kFilterThreshold;

    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);
    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto drift = static_cast<double> (unitValue (Param::drift));
        driftPhase = EngineMath::advancePhase (
            driftPhase,
            (0.025 + 0.19 * drift * static_cast<double> (transformAmount)) * EngineMath::kPhaseTwoPi / rate);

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

    spaceStage.process (wetLeft, wetRight, numSamples, unitValue (Param::space) * transformAmount,
                        unitValue (Param::spaceSize));

    outputStage.process (wetLeft, wetRight, dryLeft, dryRight, buffer.getWritePointer (0),
                         outputChannels >= 2 ? buffer.getWritePointer (1) : nullptr, numSamples, widthFactor);

    for (int channel = 2; channel < outputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    activeGrainCount.store (grainEngine.countActiveGrains(), std::memory_order_relaxed);

    transport.blockEnds (ppqValid, ppq, numSamples, rate, bpm);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
