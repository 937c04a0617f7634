#include "menubar/UserSettings.h"

namespace
{
constexpr auto kAutoSaveKey = "guiScaleAutoSaveEnabled";
constexpr auto kDefaultPresetKey = "defaultGuiScalePreset";
} // namespace

void UserSettings::setApplicationDataFolder (const juce::File& folder)
{
    applicationDataFolder = folder;
}

void UserSettings::setProductInfo (const ProductInfo& info)
{
    productInfo = info;
    properties.closeFiles();
    properties.setStorageParameters (
        UserDataFolder::settingsFileOptions (productInfo, applicationDataFolder));
    initialised = true;
}

juce::PropertiesFile* UserSettings::openFile()
{
    return initialised ? properties.getUserSettings() : nullptr;
}

bool UserSettings::getGuiScaleAutoSaveEnabled()
{
    auto* file = openFile();
    return file != nullptr && file->getBoolValue (kAutoSaveKey, false);
}

void UserSettings::setGuiScaleAutoSaveEnabled (bool enabled)
{
    if (auto* file = openFile())
    {
        file->setValue (kAutoSaveKey, enabled);
        file->saveIfNeeded();
    }
}

GuiScalePreset UserSettings::getDefaultGuiScalePreset()
{
    const auto fallback = GuiScale::settingsKey (GuiScalePreset::percent100);
    auto* file = openFile();
    return GuiScale::fromSettingsKey (file != nullptr ? file->getValue (kDefaultPresetKey, fallback)
                                                      : fallback);
}

void UserSettings::setDefaultGuiScalePreset (const juce::String& key)
{
    if (auto* file = openFile())
    {
        file->setValue (kDefaultPresetKey, GuiScale::normaliseKey (key));
        file->saveIfNeeded();
    }
}
