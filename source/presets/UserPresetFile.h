#pragma once

#include <juce_core/juce_core.h>

// One file of the user preset folder as the listing found it. Load, rename, delete and the current
// preset address it by fileName, never by the name shown, so that two names the file name rules map
// alike, or a hand-copied name those rules would change, still reach their own file.
struct UserPresetFile
{
    juce::String fileName; // in the preset folder, ".xml" included
    juce::String name;     // shown in the menu: the file name without ".xml"
    juce::String problem;  // why the file cannot be loaded; empty for a preset that can

    // The name a file shows: its file name without the last extension.
    static juce::String nameOf (const juce::String& fileName)
    {
        return fileName.upToLastOccurrenceOf (".", false, false);
    }

    bool operator== (const UserPresetFile& other) const
    {
        return fileName == other.fileName && name == other.name && problem == other.problem;
    }
};
