#pragma once

#include "presets/UserPresetFile.h"
#include "product/UserDataFolder.h"

#include <juce_data_structures/juce_data_structures.h>
#include <vector>

// The per-user folder of one product version and the preset files in it. Knows the product only
// from its ProductInfo. The folder is read as data that anyone may have put there: only files whose
// root is the preset element are presets, a symbolic link is followed only to a file in the folder,
// and a save's temporary file is never one. Message thread only; takes no lock.
class UserDataStore
{
public:
    // presetElement: the root element a preset file must have, the state tree's type.
    explicit UserDataStore (const juce::Identifier& presetElement);

    // Derives the folder names from info.
    void setProductInfo (const ProductInfo& info);

    // Moves the data folder below another base than the user's application-data folder.
    void setApplicationDataFolder (const juce::File& folder);

    // An empty file when there is no application-data folder to build on.
    juce::File getDataFolder() const;
    juce::File getPresetFolder() const;
    // The file name a preset of this name is saved under when it replaces nothing
    // (UserDataFolder::presetFileStem and ".xml").
    static juce::String presetFileName (const juce::String& name);
    // That file in the preset folder.
    juce::File getPresetFile (const juce::String& name) const;

    // The folder's presets and the files that look like presets but cannot be loaded, sorted by name
    // without regard to case. Files of other programs, links leading out of the folder or nowhere, and
    // temporary files are left out; a temporary file that a killed save left behind is deleted.
    std::vector<UserPresetFile> listPresets() const;

    // Writes the state as the preset name. replacing is the listed file the name stands for (empty
    // when none): when its name matches the name's file but for letter case, the name's file takes
    // its place; otherwise the preset stays in that file. Either way exactly one file holds it
    // afterwards. Without a file to replace, fails when the name's file exists. The write goes to a
    // temporary file first, so a failed save keeps the old file. Gives the file name written, empty on
    // failure.
    juce::String savePreset (const juce::String& name, const juce::ValueTree& state,
                             const juce::String& replacing) const;
    bool loadPreset (const juce::String& fileName, juce::ValueTree& state) const;
    // Reads a preset file from anywhere: true when it holds well-formed XML whose root is the preset
    // element.
    bool readPresetFile (const juce::File& file, juce::ValueTree& state) const;
    bool deletePreset (const juce::String& fileName) const;
    // Gives the preset in fileName the new name's file, replacing as savePreset does. Without a file
    // to replace, fails when another file already holds the new name. Gives the new file name, empty on
    // failure.
    juce::String renamePreset (const juce::String& fileName, const juce::String& newName,
                               const juce::String& replacing) const;

    // The file a listed file name stands for, following a link that stays in the folder; an empty file
    // for a name that is not a plain file name or a file that is not there.
    juce::File resolve (const juce::String& fileName) const;

private:
    juce::File targetFor (const juce::String& name, const juce::String& replacing) const;

    juce::Identifier presetElement;
    ProductInfo productInfo;
    juce::File applicationDataFolder = UserDataFolder::applicationDataFolder();
};
