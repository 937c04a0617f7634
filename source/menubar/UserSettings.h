#pragma once

#include "menubar/GuiScalePreset.h"
#include "product/UserDataFolder.h"

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file of one product version: whether "Make Default" is on, and the display
// size a new editor opens with. Until setProductInfo has run, reads answer their defaults and writes
// do nothing. Every write reaches the disk at once. Message thread only.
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
    juce::PropertiesFile* openFile();

    ProductInfo productInfo;
    juce::ApplicationProperties properties;
    juce::File applicationDataFolder = UserDataFolder::applicationDataFolder();
    bool initialised = false;
};
