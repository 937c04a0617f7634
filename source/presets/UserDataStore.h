#pragma once

#include "product/UserDataFolder.h"

#include <juce_data_structures/juce_data_structures.h>

// The per-user folder of one product version and the preset files in it. Knows the product only
// from its ProductInfo. Message thread only; takes no lock.
class UserDataStore
{
public:
    // Derives the folder names from info.
    void setProductInfo (const ProductInfo& info);

    // Moves the data folder below another base than the user's application-data folder.
    void setApplicationDataFolder (const juce::File& folder);

    // An empty file when there is no application-data folder to build on.
    juce::File getDataFolder() const;
    juce::File getPresetFolder() const;
    // The file a preset of this name is saved to (UserDataFolder::presetFileStem).
    juce::File getPresetFile (const juce::String& name) const;
    // The file a listed name stands for: the folder's file named exactly name + ".xml" when the listing
    // holds it, else getPresetFile. A listed name may not survive sanitising ("Lead " from "Lead .xml",
    // "Pad.old" from a hand-copied "Pad.old.xml"), and must still reach its own file.
    juce::File findPresetFile (const juce::String& name) const;

    // Preset names, sorted without regard to case.
    juce::StringArray listPresets() const;
    bool savePreset (const juce::String& name, const juce::ValueTree& state) const;
    // Loading, deleting and renaming find the source through findPresetFile.
    bool loadPreset (const juce::String& name, juce::ValueTree& state) const;
    // Reads any preset file: true when it holds well-formed XML that makes a valid tree.
    static bool readPresetFile (const juce::File& file, juce::ValueTree& state);
    bool deletePreset (const juce::String& name) const;
    // Fails when the new name is blank or its file already exists.
    bool renamePreset (const juce::String& oldName, const juce::String& newName) const;

private:
    ProductInfo productInfo;
    juce::File applicationDataFolder = UserDataFolder::applicationDataFolder();
};
