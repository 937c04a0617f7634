#include "processor/OrvaneAudioProcessor.h"

#include "presets/StateXml.h"

#include <cmath>

namespace
{
namespace WindowProperty
{
const juce::Identifier width { "uiSavedWindowWidth" };
const juce::Identifier height { "uiSavedWindowHeight" };
const juce::Identifier sizeSet { "uiSavedWindowSizeSet" };
} // namespace WindowProperty

const juce::Identifier parameterId { "id" };
const juce::Identifier parameterValue { "value" };

// A number that is not finite counts as missing.
float readFloat (const juce::ValueTree& state, const juce::Identifier& property, float fallback)
{
    const auto value = static_cast<float> (
        static_cast<double> (state.getProperty (property, static_cast<double> (fallback))));
    return std::isfinite (value) ? value : fallback;
}

// A parameter clamps an infinite value into its range but would keep a NaN, so a NaN counts as
// missing and the parameter takes its default. Children of no parameter are carried unchanged.
juce::ValueTree withoutNaNValues (juce::ValueTree state, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
        if (parameters.getParameter (child.getProperty (parameterId).toString()) != nullptr &&
            std::isnan (static_cast<double> (child.getProperty (parameterValue, 0.0))))
            child.removeProperty (parameterValue, nullptr);
    return state;
}
} // namespace

// May run on any host thread while audio runs: takes the parameter tree's lock and presetLock one
// after the other, never the callback lock.
juce::ValueTree OrvaneAudioProcessor::getStateTree()
{
    auto state = parameters.copyState();
    presetSession.writeTracking (state);
    state.setProperty (WindowProperty::width, static_cast<double> (savedWindowWidth.load()), nullptr);
    state.setProperty (WindowProperty::height, static_cast<double> (savedWindowHeight.load()), nullptr);
    state.setProperty (WindowProperty::sizeSet, savedWindowSizeSet.load(), nullptr);
    return state;
}

void OrvaneAudioProcessor::applyStateTree (const juce::ValueTree& state, bool restorePresetInfo)
{
    if (! state.isValid())
        return;

    const auto tracking = PresetSession::readTracking (state);
    const auto sizeSet = static_cast<bool> (state.getProperty (WindowProperty::sizeSet, false));
    const auto width = readFloat (state, WindowProperty::width, savedWindowWidth.load());
    const auto height = readFloat (state, WindowProperty::height, savedWindowHeight.load());

    changeParametersTogether (
        [&]
        {
            const PresetSession::ScopedApplyingState applying (presetSession);
            // A deep copy, so that later parameter changes never write into the caller's tree.
            parameters.replaceState (withoutNaNValues (state.createCopy(), parameters));
        });

    if (restorePresetInfo)
        presetSession.restoreTracking (tracking);

    if (sizeSet)
    {
        savedWindowWidth.store (width);
        savedWindowHeight.store (height);
    }
    savedWindowSizeSet.store (sizeSet);
}

void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = getStateTree().createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The undo history changes with the state, so the two wait for any other state change.
    const juce::ScopedLock lock (stateChangeLock);
    // Unreadable bytes and documents of another kind change nothing, the undo history included.
    const auto xml = parseStateXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (kStateTreeType))
        return;

    applyStateTree (juce::ValueTree::fromXml (*xml), true);

    // A restored project starts with nothing to undo or redo, even in the middle of a drag.
    presetSession.discardUndoableEdit();
    presetSession.clearUndoHistory();
    announceParameterValuesToLv2Host();
}

// Presets and undo belong to the preset session.

void OrvaneAudioProcessor::setCurrentPreset (const juce::String& name, bool isUser, bool isModified)
{
    presetSession.setCurrentPreset (name, isUser, isModified);
}

juce::StringArray OrvaneAudioProcessor::getFactoryPresetNames() const
{
    return PresetSession::getFactoryPresetNames();
}

std::vector<UserPresetFile> OrvaneAudioProcessor::getUserPresets() const
{
    return presetSession.getUserPresets();
}

juce::String OrvaneAudioProcessor::findUserPresetFile (const juce::String& name) const
{
    return presetSession.findUserPresetFile (name);
}

bool OrvaneAudioProcessor::loadFactoryPreset (const juce::String& name)
{
    const juce::ScopedLock lock (stateChangeLock);
    return presetSession.loadFactoryPreset (name);
}

bool OrvaneAudioProcessor::saveUserPreset (const juce::String& name)
{
    return presetSession.saveUserPreset (name);
}

bool OrvaneAudioProcessor::loadUserPreset (const juce::String& fileName)
{
    const juce::ScopedLock lock (stateChangeLock);
    return presetSession.loadUserPreset (fileName);
}

bool OrvaneAudioProcessor::deleteUserPreset (const juce::String& fileName)
{
    return presetSession.deleteUserPreset (fileName);
}

bool OrvaneAudioProcessor::renameUserPreset (const juce::String& fileName, const juce::String& newName,
                                             bool replaceExisting)
{
    return presetSession.renameUserPreset (fileName, newName, replaceExisting);
}

juce::String OrvaneAudioProcessor::getCurrentPresetName() const
{
    return presetSession.getCurrentPresetName();
}

juce::String OrvaneAudioProcessor::getPresetDisplayName() const
{
    return presetSession.getPresetDisplayName();
}

bool OrvaneAudioProcessor::isCurrentPresetUser() const
{
    return presetSession.isCurrentPresetUser();
}

juce::String OrvaneAudioProcessor::getCurrentUserPresetFile() const
{
    return presetSession.getCurrentUserPresetFile();
}

bool OrvaneAudioProcessor::loadPresetFile (const juce::File& file)
{
    const juce::ScopedLock lock (stateChangeLock);
    return presetSession.loadPresetFile (file);
}

void OrvaneAudioProcessor::beginUndoableEdit (const juce::String& transactionName)
{
    const juce::ScopedLock lock (stateChangeLock);
    presetSession.beginUndoableEdit (transactionName);
}

void OrvaneAudioProcessor::endUndoableEdit()
{
    const juce::ScopedLock lock (stateChangeLock);
    presetSession.endUndoableEdit();
}

void OrvaneAudioProcessor::discardUndoableEdit()
{
    const juce::ScopedLock lock (stateChangeLock);
    presetSession.discardUndoableEdit();
}

bool OrvaneAudioProcessor::canUndo() const
{
    return presetSession.canUndo();
}

bool OrvaneAudioProcessor::canRedo() const
{
    return presetSession.canRedo();
}

void OrvaneAudioProcessor::undo()
{
    const juce::ScopedLock lock (stateChangeLock);
    presetSession.undo();
}

void OrvaneAudioProcessor::redo()
{
    const juce::ScopedLock lock (stateChangeLock);
    presetSession.redo();
}
