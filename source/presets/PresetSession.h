#pragma once

#include "presets/UserDataStore.h"

#include <atomic>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

// What a preset session needs of the processor that owns it: the whole state as a tree, taken
// and given back, and parameter changes that reach the audio thread as one.
class PresetStateOwner
{
public:
    virtual ~PresetStateOwner() = default;

    virtual juce::ValueTree getStateTree() = 0;
    // Takes the parameters (and the preset tracking when restorePresetInfo is set) from the tree as
    // one change, and stops the grains.
    virtual void applyStateTree (const juce::ValueTree& state, bool restorePresetInfo) = 0;
    // Runs `change`, a series of parameter edits, so that no audio block sees part of it: blocks
    // keep the values from before until it ends, then stop the grains and take the new values.
    // Calls nest. The audio thread never waits for it.
    virtual void changeParametersTogether (const std::function<void()>& change) = 0;
};

// The current preset and its modified mark, factory and user preset loading, and the whole-state
// undo history. Message thread, but for the tracking reads and markModified, which are safe from
// any thread.
//
// Every load changes the parameters as one change of the owner's, then sets the preset name (under
// presetLock) and records the undo step.
class PresetSession
{
public:
    PresetSession (PresetStateOwner& owner, juce::AudioProcessorValueTreeState& parameters);

    // Keeps parameter changes from marking the preset as modified while at least one guard lives,
    // on whichever thread; guards nest and overlap.
    class ScopedApplyingState
    {
    public:
        explicit ScopedApplyingState (PresetSession& session) noexcept
            : depth (session.applyingStateDepth)
        {
            ++depth;
        }
        ~ScopedApplyingState() { --depth; }
        ScopedApplyingState (const ScopedApplyingState&) = delete;
        ScopedApplyingState& operator= (const ScopedApplyingState&) = delete;

    private:
        std::atomic<int>& depth;
    };

    // Tracking. An empty name means no preset. A user preset is tracked by its file; without one the
    // file is the one the name is saved to.
    void setCurrentPreset (const juce::String& name, bool isUser, bool isModified,
                           const juce::String& userFile = {});
    juce::String getCurrentPresetName() const;
    // False while no preset has been set since the start.
    bool hasCurrentPreset() const;
    juce::String getPresetDisplayName() const;
    bool isCurrentPresetUser() const;
    // Empty unless the current preset is a user preset.
    juce::String getCurrentUserPresetFile() const;
    // Called for every parameter change, on whatever thread made it.
    void markModified() noexcept;

    // The tracking's root properties of a state tree.
    struct Tracking
    {
        juce::String name;
        bool isUser = false;
        bool isModified = false;
        juce::String userFile;
    };
    void writeTracking (juce::ValueTree& state) const;
    static Tracking readTracking (const juce::ValueTree& state);
    void restoreTracking (const Tracking& tracking)
    {
        setCurrentPreset (tracking.name, tracking.isUser, tracking.isModified, tracking.userFile);
    }

    // Presets
    static juce::StringArray getFactoryPresetNames();
    bool loadFactoryPreset (const juce::String& name);
    // User presets, as PresettableProcessor describes them.
    std::vector<UserPresetFile> getUserPresets() const;
    juce::String findUserPresetFile (const juce::String& name) const;
    bool saveUserPreset (const juce::String& name);
    bool loadUserPreset (const juce::String& fileName);
    bool deleteUserPreset (const juce::String& fileName);
    bool renameUserPreset (const juce::String& fileName, const juce::String& newName, bool replaceExisting);
    bool loadPresetFile (const juce::File& file);
    UserDataStore& getUserDataStore() noexcept { return userDataStore; }

    // Undo keeps whole-state steps and never merges them. It drops the oldest steps to stay below
    // kUndoMemoryBytes, but always keeps the last kMinimumUndoSteps.
    static constexpr int kUndoMemoryBytes = 32 * 1024 * 1024;
    static constexpr int kMinimumUndoSteps = 30;

    // Undo transactions around one user action. A transaction records one step at its end if the
    // state changed; a second begin before the end is ignored.
    void beginUndoableEdit (const juce::String& transactionName);
    void endUndoableEdit();
    void discardUndoableEdit();
    void clearUndoHistory();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    const juce::UndoManager& getUndoManager() const noexcept { return undoManager; }

private:
    void applyUserPreset (const juce::ValueTree& state, const juce::String& name, const juce::String& file);
    void stepThroughHistory (bool backwards);

    PresetStateOwner& owner;
    juce::AudioProcessorValueTreeState& parameters;

    juce::CriticalSection presetLock;
    UserDataStore userDataStore;
    juce::UndoManager undoManager { kUndoMemoryBytes, kMinimumUndoSteps };
    juce::String currentPresetName;   // guarded by presetLock
    bool currentPresetIsUser = false; // guarded by presetLock
    juce::String currentPresetFile;   // guarded by presetLock; empty unless currentPresetIsUser
    std::atomic<bool> currentPresetModified { false };
    std::atomic<int> applyingStateDepth { 0 };
    std::atomic<bool> isUndoRedoRunning { false };
    bool undoableEditOpen = false;
    juce::ValueTree pendingUndoState;
};
