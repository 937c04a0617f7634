#include "presets/PresetSession.h"

#include "presets/FactoryPresets.h"

#include <utility>

namespace
{
using Parameters = juce::AudioProcessorValueTreeState;

constexpr const char* kNoPresetName = "Presets";

namespace TrackingProperty
{
const juce::Identifier name { "uiCurrentPresetName" };
const juce::Identifier isUser { "uiCurrentPresetIsUser" };
const juce::Identifier isModified { "uiCurrentPresetModified" };
} // namespace TrackingProperty

// One undo step: the whole state before and after a user action.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (PresetStateOwner& ownerToUse, juce::ValueTree before, juce::ValueTree after)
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
        owner.applyStateTree (state, true);
        return true;
    }

    PresetStateOwner& owner;
    juce::ValueTree stateBefore, stateAfter;
    bool isFirstPerform = true;
};

float plainValue (const Parameters& parameters, const char* id)
{
    const auto* value = parameters.getRawParameterValue (id);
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
    setPlainValue (parameters, idOf (Param::freeze), 0.0f);
    for (size_t column = 0; column < values.size(); ++column)
        setPlainValue (parameters, idOf (kFactoryPresetParameters[column]), values[column]);
}
} // namespace

PresetSession::PresetSession (PresetStateOwner& ownerToUse,
                              juce::AudioProcessorValueTreeState& parametersToUse)
    : owner (ownerToUse)
    , parameters (parametersToUse)
    , currentPresetName (kNoPresetName)
{
}

void PresetSession::setCurrentPreset (const juce::String& name, bool isUser, bool isModified)
{
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name.isEmpty() ? juce::String (kNoPresetName) : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.store (isModified);
}

juce::String PresetSession::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

bool PresetSession::hasCurrentPreset() const
{
    return getCurrentPresetName() != kNoPresetName;
}

juce::String PresetSession::getPresetDisplayName() const
{
    const auto isModified = currentPresetModified.load();
    const auto name = getCurrentPresetName();
    return isModified ? name + " *" : name;
}

bool PresetSession::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}

void PresetSession::markModified() noexcept
{
    if (applyingStateDepth.load() == 0)
        currentPresetModified.store (true);
}

void PresetSession::writeTracking (juce::ValueTree& state) const
{
    {
        const juce::ScopedLock lock (presetLock);
        state.setProperty (TrackingProperty::name, currentPresetName, nullptr);
        state.setProperty (TrackingProperty::isUser, currentPresetIsUser, nullptr);
    }
    state.setProperty (TrackingProperty::isModified, currentPresetModified.load(), nullptr);
}

PresetSession::Tracking PresetSession::readTracking (const juce::ValueTree& state)
{
    return { state.getProperty (TrackingProperty::name, kNoPresetName).toString(),
             static_cast<bool> (state.getProperty (TrackingProperty::isUser, false)),
             static_cast<bool> (state.getProperty (TrackingProperty::isModified, false)) };
}

juce::StringArray PresetSession::getFactoryPresetNames()
{
    return factoryPresetNames();
}

bool PresetSession::loadFactoryPreset (const juce::String& name)
{
    const auto* values = findFactoryPreset (name);
    if (values == nullptr)
        return false;

    beginUndoableEdit ("Factory Preset");
    owner.changeParametersTogether (
        [this, values]
        {
            const ScopedApplyingState applying (*this);
            const auto levels = keepLevels (parameters);
            applyFactoryValues (parameters, *values);
            restoreLevels (parameters, levels);
        });
    setCurrentPreset (name, false, false);
    endUndoableEdit();
    return true;
}

juce::StringArray PresetSession::getUserPresetNames() const
{
    return userDataStore.listPresets();
}

bool PresetSession::saveUserPreset (const juce::String& name)
{
    const auto saved = userDataStore.savePreset (name, owner.getStateTree());
    if (saved)
        setCurrentPreset (name, true, false);
    return saved;
}

bool PresetSession::loadUserPreset (const juce::String& name)
{
    juce::ValueTree state;
    if (! userDataStore.loadPreset (name, state))
        return false;

    applyUserPreset (state, name);
    return true;
}

bool PresetSession::loadPresetFile (const juce::File& file)
{
    juce::ValueTree state;
    if (! UserDataStore::readPresetFile (file, state))
        return false;

    applyUserPreset (state, file.getFileNameWithoutExtension());
    return true;
}

void PresetSession::applyUserPreset (const juce::ValueTree& state, const juce::String& name)
{
    beginUndoableEdit ("Load User Preset");
    // One change for both steps, so that no block plays the file's power and output.
    owner.changeParametersTogether (
        [this, &state]
        {
            const auto levels = keepLevels (parameters);
            owner.applyStateTree (state, false);
            const ScopedApplyingState applying (*this);
            restoreLevels (parameters, levels);
        });
    setCurrentPreset (name, true, false);
    endUndoableEdit();
}

bool PresetSession::deleteUserPreset (const juce::String& name)
{
    const auto deleted = userDataStore.deletePreset (name);
    if (deleted && getCurrentPresetName() == name)
        setCurrentPreset (kNoPresetName, false, false);
    return deleted;
}

bool PresetSession::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto renamed = userDataStore.renamePreset (oldName, newName);
    if (renamed && getCurrentPresetName() == oldName)
        setCurrentPreset (newName, true, false);
    return renamed;
}

void PresetSession::beginUndoableEdit (const juce::String& transactionName)
{
    if (isUndoRedoRunning.load() || undoableEditOpen)
        return;

    undoManager.beginNewTransaction (transactionName);
    pendingUndoState = owner.getStateTree();
    undoableEditOpen = true;
}

void PresetSession::endUndoableEdit()
{
    if (! undoableEditOpen)
        return;

    const auto before = std::exchange (pendingUndoState, {});
    undoableEditOpen = false;
    if (! before.isValid())
        return;

    auto after = owner.getStateTree();
    if (before.isEquivalentTo (after))
        return;

    undoManager.perform (new FullStateUndoAction (owner, before, std::move (after)));
}

void PresetSession::discardUndoableEdit()
{
    pendingUndoState = {};
    undoableEditOpen = false;
}

void PresetSession::clearUndoHistory()
{
    undoManager.clearUndoHistory();
}

bool PresetSession::canUndo() const
{
    return undoManager.canUndo();
}

bool PresetSession::canRedo() const
{
    return undoManager.canRedo();
}

void PresetSession::undo()
{
    stepThroughHistory (true);
}

void PresetSession::redo()
{
    stepThroughHistory (false);
}

void PresetSession::stepThroughHistory (bool backwards)
{
    if (! (backwards ? undoManager.canUndo() : undoManager.canRedo()))
        return;
    if (isUndoRedoRunning.exchange (true))
        return;

    discardUndoableEdit();
    {
        const ScopedApplyingState applying (*this);
        if (backwards)
            undoManager.undo();
        else
            undoManager.redo();
    }
    isUndoRedoRunning.store (false);
}
