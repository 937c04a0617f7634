#pragma once

#include "presets/UserPresetFile.h"

#include <juce_core/juce_core.h>
#include <vector>

// What the menu bar and the preset dialogs may do with a processor: presets and undo, nothing else.
// User presets are addressed by their file (UserPresetFile::fileName), as the listing gave it.
// All operations run on the message thread.
class PresettableProcessor
{
public:
    virtual ~PresettableProcessor() = default;

    virtual juce::StringArray getFactoryPresetNames() const = 0;
    virtual std::vector<UserPresetFile> getUserPresets() const = 0;
    // The listed file that saving or renaming to this name would replace: the current user preset's
    // file for its own name, else a file the name maps onto whatever the letter case; empty for none.
    virtual juce::String findUserPresetFile (const juce::String& name) const = 0;
    // False, changing nothing, for a name that is no factory preset.
    virtual bool loadFactoryPreset (const juce::String& name) = 0;
    // Saves as name, replacing the file findUserPresetFile gives; the dialogs ask before.
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual bool loadUserPreset (const juce::String& fileName) = 0;
    virtual bool deleteUserPreset (const juce::String& fileName) = 0;
    // Replaces the file findUserPresetFile gives for newName only when replaceExisting is set.
    virtual bool renameUserPreset (const juce::String& fileName, const juce::String& newName,
                                   bool replaceExisting) = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    // The current name, with " *" once a parameter has changed since the preset was set.
    virtual juce::String getPresetDisplayName() const = 0;
    virtual bool isCurrentPresetUser() const = 0;
    // The current user preset's file; empty when the current preset is no user preset.
    virtual juce::String getCurrentUserPresetFile() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
