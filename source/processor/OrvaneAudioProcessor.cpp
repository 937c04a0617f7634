#include "processor/OrvaneAudioProcessor.h"

#include "editor/OrvaneAudioProcessorEditor.h"
#include "presets/StateXml.h"
#include "processor/ParameterLayout.h"
#include "product/ParameterTable.h"

namespace
{
constexpr double kTailSeconds = 8.0;
} // namespace

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, kStateTreeType, createParameterLayout())
{
    for (const auto& spec : kParameterTable)
    {
        rawParameters[static_cast<size_t> (spec.param)] = parameters.getRawParameterValue (spec.id);
        // The grid lock is the host session's setting, not part of a preset's sound.
        if (spec.param != Param::gridLock)
            parameters.addParameterListener (spec.id, this);
    }

    presetSession.getUserDataStore().setProductInfo (productInfo);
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

// Hosts list one program. The LV2 bundle's factory presets select the programs after it, one per
// factory preset in menu order, so that loading one in a host runs the preset menu's own code.
void OrvaneAudioProcessor::setCurrentProgram (int index)
{
    const auto names = getFactoryPresetNames();
    if (index < 1 || index > names.size())
        return;

    loadFactoryPreset (names[index - 1]);
    announceParameterValuesToLv2Host();
}

const juce::String OrvaneAudioProcessor::getProgramName (int)
{
    return presetSession.hasCurrentPreset() ? getPresetDisplayName() : juce::String ("Default");
}

void OrvaneAudioProcessor::announceParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // Telling listeners about unchanged values must not mark the current preset as modified.
    const PresetSession::ScopedApplyingState applying (presetSession);
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor::BusesLayout OrvaneAudioProcessor::layoutForChannels (int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

// Runs on whichever thread changed the parameter, the audio thread included.
void OrvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    presetSession.markModified();
}

float OrvaneAudioProcessor::rawValue (Param param) const noexcept
{
    const auto* value = rawParameters[static_cast<size_t> (param)];
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

bool OrvaneAudioProcessor::isFrozen() const noexcept
{
    return rawValue (Param::freeze) >= 0.5f;
}

bool OrvaneAudioProcessor::isPowerOn() const noexcept
{
    return rawValue (Param::power) >= 0.5f;
}

EngineParameters OrvaneAudioProcessor::readEngineParameters() const noexcept
{
    std::array<float, kParameterCount> raw {};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = rawValue (static_cast<Param> (i));
    return engineParametersFrom (raw);
}

HostTransport OrvaneAudioProcessor::readHostTransport() noexcept
{
    HostTransport transport;
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            transport.isPlaying = position->getIsPlaying();
            if (const auto tempo = position->getBpm())
                transport.bpm = *tempo;
            if (const auto quarterNotes = position->getPpqPosition())
                transport.ppqPosition = *quarterNotes;
        }
    }
    return transport;
}

void OrvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    lastCompleteParameters = readEngineParameters();
    // Preparation resets everything; a reset asked for before it has nothing left to do.
    lastResetGeneration = resetFromGeneration.load();
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, withHostBypass (lastCompleteParameters));
    announceParameterValuesToLv2Host();
}

void OrvaneAudioProcessor::releaseResources()
{
    engine.release();
}

void OrvaneAudioProcessor::changeParametersTogether (const std::function<void()>& change)
{
    // The generation moves before the first edit and after the last one, so a block that read any
    // value in between sees it move (a sequence lock, with nesting).
    struct UnderWay
    {
        explicit UnderWay (OrvaneAudioProcessor& p)
            : processor (p)
        {
            processor.parameterChangesUnderWay.fetch_add (1);
            processor.parameterChangeGeneration.fetch_add (1);
        }
        ~UnderWay()
        {
            processor.resetFromGeneration.store (processor.parameterChangeGeneration.load() + 1);
            processor.parameterChangeGeneration.fetch_add (1);
            processor.parameterChangesUnderWay.fetch_sub (1);
        }
        UnderWay (const UnderWay&) = delete;
        UnderWay& operator= (const UnderWay&) = delete;
        OrvaneAudioProcessor& processor;
    };

    const juce::ScopedLock lock (stateChangeLock);
    const UnderWay underWay (*this);
    change();
}

EngineParameters OrvaneAudioProcessor::withHostBypass (EngineParameters values) const noexcept
{
    values.bypassed = bypassParameter->get();
    return values;
}

bool OrvaneAudioProcessor::refreshParameters (std::uint32_t& generation) noexcept
{
    generation = parameterChangeGeneration.load (std::memory_order_acquire);
    if (parameterChangesUnderWay.load (std::memory_order_acquire) != 0)
        return false;

    const auto values = readEngineParameters();
    // A read-modify-write with release keeps the reads above before it, as a fence would; the
    // thread sanitizer understands this one.
    if (parameterChangeGeneration.fetch_add (0, std::memory_order_acq_rel) != generation)
        return false;

    lastCompleteParameters = values;
    return true;
}

const EngineParameters& OrvaneAudioProcessor::parametersForNextBlock() noexcept
{
    std::uint32_t generation = 0;
    refreshParameters (generation);
    return lastCompleteParameters;
}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto inputChannels = std::min (getMainBusNumInputChannels(), buffer.getNumChannels());
    const auto outputChannels = std::min (getMainBusNumOutputChannels(), buffer.getNumChannels());

    // A reset asked for by a change belongs to the first block that runs on its values.
    std::uint32_t generation = 0;
    if (refreshParameters (generation))
    {
        const auto resetFrom = resetFromGeneration.load (std::memory_order_acquire);
        if (resetFrom != lastResetGeneration && static_cast<std::int32_t> (generation - resetFrom) >= 0)
        {
            lastResetGeneration = resetFrom;
            engine.requestReset (false);
        }
    }

    engine.process (buffer, inputChannels, outputChannels, withHostBypass (lastCompleteParameters),
                    readHostTransport());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
