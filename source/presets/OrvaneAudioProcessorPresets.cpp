/*
 * Implements the processor's preset tracking, preset loading and whole-state undo. A load opens an
 * undoable edit, which snapshots getStateTree. It then changes the parameters with power and
 * output held at the user's values, sets the current preset name, and closes the edit, which
 * records one FullStateUndoAction only if the state changed. undo and redo pass through
 * stepThroughHistory, which drops any open edit and refuses to re-enter. The name and user flag
 * share presetLock, while the modified mark is atomic and set apart from them.
 */
#include "presets/FactoryPresets.h"
#include "processor/OrvaneAudioProcessor.h"
#include "product/ParameterTable.h"

#include <utility>

namespace
{
using Parameters = juce::AudioProcessorValueTreeState;

// One undo step: the whole state before and after a user action.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    // Takes both trees by value and moves them in. The owner is held by reference, so it must
    // outlive the action.
    FullStateUndoAction (OrvaneAudioProcessor& ownerToUse, juce::ValueTree before, juce::ValueTree after)
        : owner (ownerToUse)
        , stateBefore (std::move (before))
        , stateAfter (std::move (after))
    {
    }

    bool perform() override
    {
        // The first call comes while the step is recorded, when the processor already holds
        // stateAfter; applying it again would only reset the engine.
        if (isFirstPerform)
        {
            isFirstPerform = false;
            // Only a valid stateAfter equal to the current state is skipped; otherwise the first
            // call applies it like any later redo.
            if (stateAfter.isValid() && stateAfter.isEquivalentTo (owner.getStateTree()))
                return true;
        }
        return apply (stateAfter);
    }

    bool undo() override { return apply (stateBefore); }

    int getSizeInUnits() override { return 1; }

private:
    bool apply (const juce::ValueTree& state)
    {
        if (! state.isValid())
            return false;
        // Passes true as the second argument, where applyUserPreset passes false.
        owner.applyStateTree (state, true);
        return true;
    }

    OrvaneAudioProcessor& owner;
    juce::ValueTree stateBefore, stateAfter;
    bool isFirstPerform = true;
};

float plainValue (const Parameters& parameters, const char* id)
{
    const auto* value = parameters.getRawParameterValue (id);
    // An id the tree does not know reads as 0.
    return value != nullptr ? value->load() : 0.0f;
}

// Sets a parameter the way the host would see an edit: in plain units snapped to its interval,
// converted by its own range.
void setPlainValue (Parameters& parameters, const char* id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (
            parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (value)));
}

// Power and output belong to the user's setup, not to a preset.
struct KeptLevels
{
    float output, power;
};

// Read before any change, so the values restored are the user's, not the preset's.
KeptLevels keepLevels (const Parameters& parameters)
{
    return { plainValue (parameters, idOf (Param::output)), plainValue (parameters, idOf (Param::power)) };
}

void restoreLevels (Parameters& parameters, const KeptLevels& levels)
{
    setPlainValue (parameters, idOf (Param::output), levels.output);
    setPlainValue (parameters, idOf (Param::power), levels.power);
}

void applyFactoryValues (Parameters& parameters, const FactoryPresetValues& values)
{
    // Freeze goes off first, before any other parameter changes, whatever the preset holds.
    setPlainValue (parameters, idOf (Param::freeze), 0.0f);
    for (size_t column = 0; column < values.size(); ++column)
        setPlainValue (parameters, idOf (kFactoryPresetParameters[column]), values[column]);
}
} // namespace

void OrvaneAudioProcessor::setCurrentPreset (const juce::String& name, bool isUser, bool isModified)
{
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name.isEmpty() ? juce::String (noPresetName) : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.store (isModified);
}

juce::String OrvaneAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

juce::String OrvaneAudioProcessor::getPresetDisplayName() const
{
    const auto isModified = currentPresetModified.load();
    auto name = getCurrentPresetName();
    if (name.isEmpty())
        name = noPresetName;
    return isModified ? name + " *" : name;
}

bool OrvaneAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}

juce::StringArray OrvaneAudioProcessor::getFactoryPresetNames() const
{
    return factoryPresetNames();
}

void OrvaneAudioProcessor::loadFactoryPreset (const juce::String& name)
{
    // No block may run on a half-applied preset.
    const juce::ScopedLock lock (getCallbackLock());
    beginUndoableEdit ("Factory Preset");

    isApplyingState.store (true);
    // Power and output are read after the undo snapshot and written back after the preset values,
    // so the preset never changes them.
    const auto levels = keepLevels (parameters);
    applyFactoryValues (parameters, findFactoryPreset (name));
    restoreLevels (parameters, levels);
    isApplyingState.store (false);

    setCurrentPreset (name, false, false);
    resetEngine (false);
    // Records the load as one step if the state now differs from the snapshot.
    endUndoableEdit();
}

juce::StringArray OrvaneAudioProcessor::getUserPresetNames() const
{
    return userDataStore.listPresets();
}

bool OrvaneAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The tracking moves to the saved name only when the store reports success.
    const auto saved = userDataStore.savePreset (name, getStateTree());
    if (saved)
        setCurrentPreset (name, true, false);
    return saved;
}

bool OrvaneAudioProcessor::loadUserPreset (const juce::String& name)
{
    juce::ValueTree state;
    // On failure nothing changes and no undo transaction opens.
    if (! userDataStore.loadPreset (name, state))
        return false;

    applyUserPreset (state, name);
    return true;
}

bool OrvaneAudioProcessor::loadPresetFile (const juce::File& file)
{
    juce::ValueTree state;
    if (! UserDataStore::readPresetFile (file, state))
        return false;

    applyUserPreset (state, file.getFileNameWithoutExtension());
    return true;
}

void OrvaneAudioProcessor::applyUserPreset (const juce::ValueTree& state, const juce::String& name)
{
    const auto levels = keepLevels (parameters);
    beginUndoableEdit ("Load User Preset");
    {
        // Held across both steps, so that no block plays the file's power and output.
        const juce::ScopedLock lock (getCallbackLock());
        // false as the second argument; the tracking is set afterwards by setCurrentPreset.
        applyStateTree (state, false);
        isApplyingState.store (true);
        restoreLevels (parameters, levels);
        isApplyingState.store (false);
    }
    setCurrentPreset (name, true, false);
    endUndoableEdit();
}

bool OrvaneAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto deleted = userDataStore.deletePreset (name);
    // The tracking resets, with the user flag cleared, only when the deleted name is the current
    // one.
    if (deleted && getCurrentPresetName() == name)
        setCurrentPreset (noPresetName, false, false);
    return deleted;
}

bool OrvaneAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto renamed = userDataStore.renamePreset (oldName, newName);
    if (renamed && getCurrentPresetName() == oldName)
        setCurrentPreset (newName, true, false);
    return renamed;
}

void OrvaneAudioProcessor::beginUndoableEdit (const juce::String& transactionName)
{
    // No transaction starts during undo or redo, and a begin while one is open is ignored, so the
    // first begin's snapshot wins.
    if (isUndoRedoRunning.load() || undoableEditOpen)
        return;

    undoManager.beginNewTransaction (transactionName);
    pendingUndoState = getStateTree();
    undoableEditOpen = true;
}

void OrvaneAudioProcessor::endUndoableEdit()
{
    if (! undoableEditOpen)
        return;

    // Takes the snapshot and leaves pendingUndoState empty in one step.
    const auto before = std::exchange (pendingUndoState, {});
    undoableEditOpen = false;
    if (! before.isValid())
        return;

    auto after = getStateTree();
    // An edit that changed nothing records no step.
    if (before.isEquivalentTo (after))
        return;

    // The UndoManager owns the action from here; its first perform finds the state already in
    // place.
    undoManager.perform (new FullStateUndoAction (*this, before, std::move (after)));
}

void OrvaneAudioProcessor::discardUndoableEdit()
{
    pendingUndoState = {};
    undoableEditOpen = false;
}

bool OrvaneAudioProcessor::canUndo() const
{
    return undoManager.canUndo();
}

bool OrvaneAudioProcessor::canRedo() const
{
    return undoManager.canRedo();
}

void OrvaneAudioProcessor::undo()
{
    stepThroughHistory (true);
}

void OrvaneAudioProcessor::redo()
{
    stepThroughHistory (false);
}

void OrvaneAudioProcessor::stepThroughHistory (bool backwards)
{
    // With nothing to step to, returns before touching any flag.
    if (! (backwards ? undoManager.canUndo() : undoManager.canRedo()))
        return;
    // A call made while a step is running returns at once.
    if (isUndoRedoRunning.exchange (true))
        return;

    // An open edit is dropped, so its old snapshot cannot become a step after the history moves.
    discardUndoableEdit();

    isApplyingState.store (true);
    if (backwards)
        undoManager.undo();
    else
        undoManager.redo();
    isApplyingState.store (false);

    isUndoRedoRunning.store (false);
}
