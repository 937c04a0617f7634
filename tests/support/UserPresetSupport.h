#pragma once

#include "presets/PresettableProcessor.h"

// The user presets' names in the order the menu lists them.
inline juce::StringArray listedNames (const PresettableProcessor& processor)
{
    juce::StringArray names;
    for (const auto& preset : processor.getUserPresets())
        names.add (preset.name);
    return names;
}

// Every entry of a folder, hidden ones included, sorted: what a save or rename left on disk.
inline juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

// Replaces the file with exactly these bytes; unlike the framework's replaceWithData, no bytes leave
// an empty file rather than none.
inline bool writeExactly (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! file.deleteFile() || file.create().failed())
        return false;
    juce::FileOutputStream out (file);
    // An empty block has no data pointer to hand on.
    return out.openedOk() && (bytes.isEmpty() || out.write (bytes.getData(), bytes.getSize()));
}
