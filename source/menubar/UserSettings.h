#pragma once

#include "menubar/GuiScalePreset.h"
#include "product/UserDataFolder.h"

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

// The per-user settings file of one product version: whether "Make Default" is on, and the display
// size a new editor opens with. Until setProductInfo has run, reads answer their defaults and writes
// do nothing. The file is shared by every open editor: each read takes it from the disk, each write
// changes the one value in what is on the disk now and replaces the file whole, through a temporary
// file. A file that does not read as settings gives the defaults and is set aside as
// "<name>.settings.bad" for the user to look at. Message thread only.
class UserSettings
{
public:
    // Moves the settings below another base than the user's application-data folder; call it before
    // setProductInfo.
    void setApplicationDataFolder (const juce::File& folder);
    void setProductInfo (const ProductInfo& info);

    bool getGuiScaleAutoSaveEnabled();
    void setGuiScaleAutoSaveEnabled (bool enabled);
    GuiScalePreset getDefaultGuiScalePreset();
    // Stores the key normalised: one of "50" … "150".
    void setDefaultGuiScalePreset (const juce::String& key);

private:
    // The values on disk now; nothing before setProductInfo.
    std::unique_ptr<juce::PropertiesFile> readFile();
    void write (const juce::String& key, const juce::var& value);

    std::optional<ProductInfo> productInfo;
    juce::File applicationDataFolder = UserDataFolder::applicationDataFolder();
};
