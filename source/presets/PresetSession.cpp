/*
 * Tracks which preset the owner's state came from, loads factory and user presets into the
 * parameters, and keeps a whole-state undo history. A load opens an undoable edit, which snapshots
 * owner.getStateTree, then makes its parameter writes inside owner.changeParametersTogether. Power
 * and output are written back to their earlier values, and for user presets and undo steps the
 * grid lock is too. It then sets the tracking and closes the edit, which records one
 * FullStateUndoAction if the state changed. ScopedApplyingState guards keep the writes made here
 * from setting the modified mark through markModified. writeTracking and readTracking carry the
 * tracking in a state tree's root properties.
 */
#include "presets/PresetSession.h"

#include "presets/FactoryPresets.h"

#include <utility>

namespace
{
using Parameters = juce::AudioProcessorValueTreeState;

// This is both the name shown when no preset is set and the marker that hasCurrentPreset tests. A
// user preset named "Presets" still counts as a preset, since isUser is checked first.
constexpr const char* kNoPresetName = "Presets";

namespace TrackingProperty
{
// Root property names that writeTracking sets and readTracking reads back.
const juce::Identifier name { "uiCurrentPresetName" };
const juce::Identifier isUser { "uiCurrentPresetIsUser" };
const juce::Identifier isModified { "uiCurrentPresetModified" };
const juce::Identifier userFile { "uiCurrentPresetFile" };
} // namespace TrackingProperty

// One undo step: the whole state before and after a user action.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    // Both trees are measured once here, and the size stays fixed for the life of the step.
    FullStateUndoAction (PresetStateOwner& ownerToUse, juce::ValueTree before, juce::ValueTree after)
        : owner (ownerToUse)
        , stateBefore (std::move (before))
        , stateAfter (std::move (after))
        , sizeInBytes (bytesHeldBy (stateBefore) + bytesHeldBy (stateAfter))
    {
    }

    bool perform() override
    {
        // The first call comes while the step is recorded, when the processor already holds
        // stateAfter; applying it again would only reset the engine.
        if (isFirstPerform)
        {
            isFirstPerform = false;
            // The shortcut applies only to a valid stateAfter equal to the owner's current state;
            // any later redo always applies.
            if (stateAfter.isValid() && stateAfter.isEquivalentTo (owner.getStateTree()))
                return true;
        }
        return apply (stateAfter);
    }

    bool undo() override { return apply (stateBefore); }

    // The undo history counts its units in bytes.
    int getSizeInUnits() override { return sizeInBytes; }

private:
    // Names, values and the bookkeeping of each node and property, erring high: the processor's state
    // comes to some 9 KB here, where the heap holds 8.2 KB for one copy of it (glibc, 64-bit).
    static int bytesHeldBy (const juce::ValueTree& tree)
    {
        // Worked example: a node with no children and one property named "gain", whose value reads
        // "0.5", counts 160 + 80 + 4 + 3 = 247 bytes.
        constexpr int kNodeBytes = 160, kPropertyBytes = 80;
        auto bytes = kNodeBytes;
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            // Values count as the UTF-8 length of their string form, so a number costs as many
            // bytes as its text.
            bytes += kPropertyBytes + static_cast<int> (name.toString().getNumBytesAsUTF8()) +
                     static_cast<int> (tree[name].toString().getNumBytesAsUTF8());
        }
        for (const auto& child : tree)
            bytes += bytesHeldBy (child);
        return bytes;
    }

    bool apply (const juce::ValueTree& state)
    {
        if (! state.isValid())
            return false;
        // Passes true, unlike applyUserPreset, so the tracking held in the step's tree comes back
        // too.
        owner.applyStateTree (state, true);
        return true;
    }

    PresetStateOwner& owner;
    juce::ValueTree stateBefore, stateAfter;
    int sizeInBytes;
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
    // For a linear range of 0 to 100 with interval 1, 42.6 is set as 43 and sent to the host as
    // 0.43.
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

// The grid lock is a setting of the session's host, which neither a preset nor undo changes.
float keepGridLock (const Parameters& parameters)
{
    // Read before the change and written back after it, so the grid lock never comes from a preset
    // file or an undo step.
    return plainValue (parameters, idOf (Param::gridLock));
}

void restoreGridLock (Parameters& parameters, float gridLock)
{
    setPlainValue (parameters, idOf (Param::gridLock), gridLock);
}

void applyFactoryValues (Parameters& parameters, const FactoryPresetValues& values)
{
    setPlainValue (parameters, idOf (Param::freeze), 0.0f);
    for (size_t column = 0; column < values.size(); ++column)
        setPlainValue (parameters, idOf (kFactoryPresetParameters[column]), values[column]);
}
} // namespace

// The store is keyed by the parameter tree's type. The name starts as kNoPresetName, so
// hasCurrentPreset is false until a preset is set.
PresetSession::PresetSession (PresetStateOwner& ownerToUse,
                              juce::AudioProcessorValueTreeState& parametersToUse)
    : owner (ownerToUse)
    , parameters (parametersToUse)
    , userDataStore (parametersToUse.state.getType())
    , currentPresetName (kNoPresetName)
{
}

void PresetSession::setCurrentPreset (const juce::String& name, bool isUser, bool isModified,
                                      const juce::String& userFile)
{
    // A factory preset or an empty name keeps no file. A user preset takes the given file, or else
    // the file its name saves to; for example, ("Pad", true, false) tracks presetFileName("Pad").
    const auto file = ! isUser || name.isEmpty() ? juce::String()
                      : userFile.isNotEmpty()    ? userFile
                                                 : UserDataStore::presetFileName (name);
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name.isEmpty() ? juce::String (kNoPresetName) : name;
        currentPresetIsUser = isUser;
        currentPresetFile = file;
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
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser || currentPresetName != kNoPresetName;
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

juce::String PresetSession::getCurrentUserPresetFile() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetFile;
}

void PresetSession::markModified() noexcept
{
    // While any ScopedApplyingState lives, on any thread, the mark is left as it is. It is set
    // here and cleared only through setCurrentPreset.
    if (applyingStateDepth.load() == 0)
        currentPresetModified.store (true);
}

void PresetSession::writeTracking (juce::ValueTree& state) const
{
    {
        const juce::ScopedLock lock (presetLock);
        state.setProperty (TrackingProperty::name, currentPresetName, nullptr);
        state.setProperty (TrackingProperty::isUser, currentPresetIsUser, nullptr);
        state.setProperty (TrackingProperty::userFile, currentPresetFile, nullptr);
    }
    state.setProperty (TrackingProperty::isModified, currentPresetModified.load(), nullptr);
}

PresetSession::Tracking PresetSession::readTracking (const juce::ValueTree& state)
{
    return { state.getProperty (TrackingProperty::name, kNoPresetName).toString(),
             static_cast<bool> (state.getProperty (TrackingProperty::isUser, false)),
             static_cast<bool> (state.getProperty (TrackingProperty::isModified, false)),
             state.getProperty (TrackingProperty::userFile).toString() };
}

juce::StringArray PresetSession::getFactoryPresetNames()
{
    return factoryPresetNames();
}

bool PresetSession::loadFactoryPreset (const juce::String& name)
{
    const auto* values = findFactoryPreset (name);
    // An unknown name returns before an undo transaction opens, so nothing is recorded.
    if (values == nullptr)
        return false;

    beginUndoableEdit ("Factory Preset");
    owner.changeParametersTogether (
        [this, values]
        {
            // The guard covers every write inside the change, so a factory load never marks the
            // preset modified.
            const ScopedApplyingState applying (*this);
            const auto levels = keepLevels (parameters);
            applyFactoryValues (parameters, *values);
            restoreLevels (parameters, levels);
        });
    setCurrentPreset (name, false, false);
    endUndoableEdit();
    return true;
}

std::vector<UserPresetFile> PresetSession::getUserPresets() const
{
    return userDataStore.listPresets();
}

juce::String PresetSession::findUserPresetFile (const juce::String& name) const
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    // Saving a preset that was loaded writes to the file it came from, whatever its name.
    if (const auto current = getCurrentUserPresetFile(); current.isNotEmpty() &&
                                                         getCurrentPresetName().trim() == trimmed &&
                                                         userDataStore.resolve (current) != juce::File())
        return current;

    // A preset of exactly this name first: of two whose names differ only in letter case, the other
    // is never the one replaced.
    const auto stem = UserDataFolder::presetFileStem (trimmed);
    // The list is read once and walked twice: first for an exact match, then with letter case
    // ignored.
    const auto presets = userDataStore.listPresets();
    for (const auto& preset : presets)
        if (preset.name == stem)
            return preset.fileName;
    // Example: saving "pad" when only "Pad" exists returns Pad's file, so that preset is replaced.
    for (const auto& preset : presets)
        if (preset.name.equalsIgnoreCase (stem))
            return preset.fileName;
    return {};
}

bool PresetSession::saveUserPreset (const juce::String& name)
{
    // The file found decides which preset is overwritten. The store returns the file written, or
    // an empty string on failure.
    const auto written = userDataStore.savePreset (name, owner.getStateTree(), findUserPresetFile (name));
    if (written.isNotEmpty())
        setCurrentPreset (name.trim(), true, false, written);
    return written.isNotEmpty();
}

bool PresetSession::loadUserPreset (const juce::String& fileName)
{
    juce::ValueTree state;
    if (! userDataStore.loadPreset (fileName, state))
        return false;

    applyUserPreset (state, UserPresetFile::nameOf (fileName), fileName);
    return true;
}

bool PresetSession::loadPresetFile (const juce::File& file)
{
    juce::ValueTree state;
    if (! userDataStore.readPresetFile (file, state))
        return false;

    applyUserPreset (state, file.getFileNameWithoutExtension(), file.getFileName());
    return true;
}

void PresetSession::applyUserPreset (const juce::ValueTree& state, const juce::String& name,
                                     const juce::String& file)
{
    // The snapshot is taken before the change, so undo returns to the state from before the load.
    beginUndoableEdit ("Load User Preset");
    // One change for both steps, so that no block plays the file's power and output.
    owner.changeParametersTogether (
        [this, &state]
        {
            const auto levels = keepLevels (parameters);
            const auto gridLock = keepGridLock (parameters);
            // false leaves the tracking alone; setCurrentPreset sets it once the change is done.
            owner.applyStateTree (state, false);
            // The guard starts after the file's state is applied and covers only the restored
            // values.
            const ScopedApplyingState applying (*this);
            restoreLevels (parameters, levels);
            restoreGridLock (parameters, gridLock);
        });
    setCurrentPreset (name, true, false, file);
    endUndoableEdit();
}

bool PresetSession::deleteUserPreset (const juce::String& fileName)
{
    const auto deleted = userDataStore.deletePreset (fileName);
    // Matched by file name, so deleting another file with the same displayed name keeps the
    // tracking.
    if (deleted && getCurrentUserPresetFile() == fileName)
        setCurrentPreset (kNoPresetName, false, false);
    return deleted;
}

bool PresetSession::renameUserPreset (const juce::String& fileName, const juce::String& newName,
                                      bool replaceExisting)
{
    // Example: renaming "pad" to "Pad" finds pad's own file, which is then not counted as one to
    // replace.
    auto replacing = findUserPresetFile (newName);
    if (replacing == fileName)
        replacing.clear();
    // Replacing another preset needs the caller's consent.
    if (replacing.isNotEmpty() && ! replaceExisting)
        return false;

    const auto renamedTo = userDataStore.renamePreset (fileName, newName, replacing);
    if (renamedTo.isEmpty())
        return false;

    // Only the current user preset's own file carries the tracking along; the mark stays, since the
    // state still differs from the file as much as before.
    const auto current = getCurrentUserPresetFile();
    const auto isModified = currentPresetModified.load();
    // If instead the current preset's file was the one replaced, the tracking keeps its name,
    // moves to the renamed file and is marked modified, since that file now holds the other
    // preset's values.
    if (current == fileName)
        setCurrentPreset (newName.trim(), true, isModified, renamedTo);
    else if (current.isNotEmpty() && current == replacing)
        setCurrentPreset (getCurrentPresetName(), true, true, renamedTo);
    return true;
}

void PresetSession::beginUndoableEdit (const juce::String& transactionName)
{
    // No transaction starts during undo or redo, and a begin while one is open is ignored, so the
    // first snapshot stands.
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

    // The UndoManager owns the action; its first perform finds the state already in place and does
    // nothing.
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

    // An open edit is dropped, so its stale snapshot cannot become a step after the history moves.
    discardUndoableEdit();
    owner.changeParametersTogether (
        [this, backwards]
        {
            // The guard keeps the restored state from marking the preset modified. The grid lock
            // is read before the step and written back after it.
            const ScopedApplyingState applying (*this);
            const auto gridLock = keepGridLock (parameters);
            if (backwards)
                undoManager.undo();
            else
                undoManager.redo();
            restoreGridLock (parameters, gridLock);
        });
    isUndoRedoRunning.store (false);
}
