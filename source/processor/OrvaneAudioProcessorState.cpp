#include "processor/OrvaneAudioProcessor.h"

#include "presets/StateXml.h"

#include <cmath>

namespace
{
namespace StateProperty
{
const juce::Identifier presetName { "uiCurrentPresetName" };
const juce::Identifier presetIsUser { "uiCurrentPresetIsUser" };
const juce::Identifier presetModified { "uiCurrentPresetModified" };
const juce::Identifier windowWidth { "uiSavedWindowWidth" };
const juce::Identifier windowHeight { "uiSavedWindowHeight" };
const juce::Identifier windowSizeSet { "uiSavedWindowSizeSet" };
} // namespace StateProperty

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
    {
        const juce::ScopedLock lock (presetLock);
        state.setProperty (StateProperty::presetName, currentPresetName, nullptr);
        state.setProperty (StateProperty::presetIsUser, currentPresetIsUser, nullptr);
    }
    state.setProperty (StateProperty::presetModified, currentPresetModified.load(), nullptr);
    state.setProperty (StateProperty::windowWidth, static_cast<double> (savedWindowWidth.load()), nullptr);
    state.setProperty (StateProperty::windowHeight, static_cast<double> (savedWindowHeight.load()), nullptr);
    state.setProperty (StateProperty::windowSizeSet, savedWindowSizeSet.load(), nullptr);
    return state;
}

void OrvaneAudioProcessor::applyStateTree (const juce::ValueTree& state, bool restorePresetInfo)
{
    if (! state.isValid())
        return;

    // No block may run on a half-applied state.
    const juce::ScopedLock lock (getCallbackLock());

    const auto name = state.getProperty (StateProperty::presetName, noPresetName).toString();
    const auto isUser = static_cast<bool> (state.getProperty (StateProperty::presetIsUser, false));
    const auto isModified = static_cast<bool> (state.getProperty (StateProperty::presetModified, false));
    const auto sizeSet = static_cast<bool> (state.getProperty (StateProperty::windowSizeSet, false));
    const auto width = readFloat (state, StateProperty::windowWidth, savedWindowWidth.load());
    const auto height = readFloat (state, StateProperty::windowHeight, savedWindowHeight.load());

    // Undo and redo already hold the flag, so give back whatever it was.
    const auto wasApplying = isApplyingState.exchange (true);
    // A deep copy, so that later parameter changes never write into the caller's tree.
    parameters.replaceState (withoutNaNValues (state.createCopy(), parameters));
    isApplyingState.store (wasApplying);

    if (restorePresetInfo)
        setCurrentPreset (name, isUser, isModified);

    if (sizeSet)
    {
        savedWindowWidth.store (width);
        savedWindowHeight.store (height);
    }
    savedWindowSizeSet.store (sizeSet);

    resetEngine (false);
}

void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = getStateTree().createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Unreadable bytes change nothing, the undo history included.
    const auto xml = parseStateXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    applyStateTree (juce::ValueTree::fromXml (*xml), true);

    // A restored project starts with nothing to undo or redo, even in the middle of a drag.
    discardUndoableEdit();
    undoManager.clearUndoHistory();
    announceParameterValuesToLv2Host();
}
