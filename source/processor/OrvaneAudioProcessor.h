#pragma once

#include "dsp/Engine.h"
#include "presets/PresetSession.h"
#include "presets/PresettableProcessor.h"
#include "product/ParameterTable.h"
#include "product/ProductInfo.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

// The host shell. Which thread may call what:
//
// | Methods                                                | Thread                                  |
// |--------------------------------------------------------|-----------------------------------------|
// | processBlock                                           | the audio thread, one at a time         |
// | prepareToPlay, releaseResources                        | the host's, never during processBlock   |
// | getStateInformation, getStateTree                      | any, also while audio runs              |
// | setStateInformation, setCurrentProgram                 | any, also while audio runs: one state   |
// |                                                        | change waits for another, the audio     |
// |                                                        | thread never waits                      |
// | parameter changes (host automation, the editor)        | any                                     |
// | display feed and its accessors, isFrozen, isPowerOn,   | any: atomics and a lock-free feed       |
// | saved window size, requestClear                        |                                         |
// | tracking reads (getCurrentPresetName, ...)             | any                                     |
// | preset loads, saves, renames, deletes, undo and redo,  | the message thread                      |
// | undoable edits, loadPresetFile, createEditor           |                                         |
//
// A state, preset or undo step changes many parameters; it reaches the audio thread as one change
// (changeParametersTogether), without any lock that the audio thread could wait on.
class OrvaneAudioProcessor : public juce::AudioProcessor,
                             public PresettableProcessor,
                             public PresetStateOwner,
                             private juce::AudioProcessorValueTreeState::Listener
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

    // The accepted layout for a channel count: mono in and out for 1, stereo for any other.
    static BusesLayout layoutForChannels (int numChannels);

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    // What the editor shows of the engine, published once per block; safe to read from any thread.
    const DisplayFeed& getDisplayFeed() const noexcept { return engine.getDisplayFeed(); }
    bool isFrozen() const noexcept;
    bool isPowerOn() const noexcept;
    double getCurrentSampleRate() const noexcept { return getDisplayFeed().read().sampleRate; }
    double getHostBpm() const noexcept { return getDisplayFeed().read().hostBpm; }
    int getCapturedSamples() const noexcept { return getDisplayFeed().read().capturedSamples; }
    int getActiveGrainCount() const noexcept { return getDisplayFeed().read().activeGrains; }
    // Seconds of captured audio the grains can reach, for the display.
    float getCapturedSeconds() const noexcept { return getDisplayFeed().read().capturedSeconds(); }

    // Restarts the grain generator from a known state, for reproducible renders. Preparation
    // seeds it from the clock, so call this after prepareToPlay.
    void setGrainRandomState (std::uint32_t state) noexcept { engine.setGrainRandomState (state); }

    // The grain voices' loop: SIMD lanes, or the plain scalar loop that renders are compared with.
    void setGrainVoiceLoop (GrainEngine::VoiceLoop loop) noexcept { engine.setGrainVoiceLoop (loop); }

    // Empties the capture at the start of the next processed block.
    void requestClear() noexcept { engine.requestClear(); }

    // The host's bypass switch, named to hosts so that theirs does not cut the signal over. It is not
    // a panel control, and no state, preset or undo step holds it. Switched on, the output moves to
    // the plain input over 20 ms, as with Power off, while the engine keeps capturing and playing,
    // so that switching back finds fresh material.
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter.get(); }

    // PresetStateOwner
    void changeParametersTogether (const std::function<void()>& change) override;

    // The values the next block runs on: the parameters as they are, or while a change made with
    // changeParametersTogether is under way or raced the reading, the last complete ones.
    // The audio thread's; tests call it where no audio runs.
    const EngineParameters& parametersForNextBlock() noexcept;

    // The whole persistent state: the parameter tree with the preset tracking and the saved editor
    // size as root properties. Host state, user preset files and undo steps all hold this tree.
    juce::ValueTree getStateTree() override;
    // Takes the parameters and the saved editor size from the tree, and the preset tracking too when
    // restorePresetInfo is set, as one change.
    void applyStateTree (const juce::ValueTree& state, bool restorePresetInfo) override;

    // An empty name means no preset.
    void setCurrentPreset (const juce::String& name, bool isUser, bool isModified);

    // PresettableProcessor
    juce::StringArray getFactoryPresetNames() const override;
    std::vector<UserPresetFile> getUserPresets() const override;
    juce::String findUserPresetFile (const juce::String& name) const override;
    bool loadFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& fileName) override;
    bool deleteUserPreset (const juce::String& fileName) override;
    bool renameUserPreset (const juce::String& fileName, const juce::String& newName,
                           bool replaceExisting) override;
    juce::String getCurrentPresetName() const override;
    juce::String getPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    juce::String getCurrentUserPresetFile() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;

    // Loads a preset file from anywhere, as a user preset named after the file.
    bool loadPresetFile (const juce::File& file);

    // Undo transactions around one user action, message thread only. A transaction records one
    // step at its end if the state changed; a second begin before the end is ignored.
    void beginUndoableEdit (const juce::String& transactionName);
    void endUndoableEdit();
    void discardUndoableEdit();
    const juce::UndoManager& getUndoManager() const noexcept { return presetSession.getUndoManager(); }

    UserDataStore& getUserDataStore() noexcept { return presetSession.getUserDataStore(); }

    // The editor's last size, kept here so that it outlives the editor and travels with the host state.
    float getSavedWindowWidth() const noexcept { return savedWindowWidth.load(); }
    float getSavedWindowHeight() const noexcept { return savedWindowHeight.load(); }
    bool isSavedWindowSizeSet() const noexcept { return savedWindowSizeSet.load(); }
    void setSavedWindowSize (float width, float height) noexcept
    {
        savedWindowWidth.store (width);
        savedWindowHeight.store (height);
        savedWindowSizeSet.store (true);
    }
    void clearSavedWindowSize() noexcept { savedWindowSizeSet.store (false); }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // LV2 hosts see parameter values only in the messages JUCE's LV2 wrapper sends for parameters
    // that have told it of a change, and the wrapper ignores a host's request for them (patch:Get).
    // After instantiation, a state restore and a preset load every value is sent this way.
    void announceParameterValuesToLv2Host();

    // Reads the parameters into lastCompleteParameters unless a change made together is under way
    // or raced the reading; true when it read them, at the given generation.
    bool refreshParameters (std::uint32_t& generation) noexcept;
    EngineParameters withHostBypass (EngineParameters values) const noexcept;
    float rawValue (Param param) const noexcept;
    EngineParameters readEngineParameters() const noexcept;
    HostTransport readHostTransport() noexcept;

    juce::AudioProcessorValueTreeState parameters;

    Engine engine;
    std::array<std::atomic<float>*, kParameterCount> rawParameters {};
    const std::unique_ptr<juce::AudioParameterBool> bypassParameter =
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false);

    // Changes made together: how many are under way, a count that moves at each start and end, and
    // the count from which the engine reset that follows the last one applies. One change at a
    // time, whichever thread makes it: stateChangeLock, which the audio thread never takes.
    // lastCompleteParameters and lastResetGeneration belong to the audio thread.
    std::atomic<int> parameterChangesUnderWay { 0 };
    std::atomic<std::uint32_t> parameterChangeGeneration { 0 };
    std::atomic<std::uint32_t> resetFromGeneration { 0 };
    juce::CriticalSection stateChangeLock;
    EngineParameters lastCompleteParameters;
    std::uint32_t lastResetGeneration = 0;

    PresetSession presetSession { *this, parameters };
    ProductInfo productInfo = orvaneProductInfo();

    // The editor's last size
    std::atomic<bool> savedWindowSizeSet { false };
    std::atomic<float> savedWindowWidth { 1120.0f };
    std::atomic<float> savedWindowHeight { 667.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
