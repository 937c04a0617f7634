/*
 * Every getter and setter goes through readFile, which builds a fresh juce::PropertiesFile over
 * the settings file on each call, so nothing is cached and each write reloads, sets one key and
 * saves. Before building it, readFile calls UserDataFolder::copyFromOlderVersion, gives up when
 * the path is a directory, and renames a file that fails readsAsSettings to its ".bad" sibling, so
 * the new PropertiesFile starts empty. Without product info or a usable file, getters return their
 * defaults and write does nothing.
 */
#include "menubar/UserSettings.h"

#include "presets/StateXml.h"

namespace
{
constexpr auto kAutoSaveKey = "guiScaleAutoSaveEnabled";
constexpr auto kDefaultPresetKey = "defaultGuiScalePreset";
constexpr auto kSettingsElement = "PROPERTIES";
constexpr auto kSetAsideSuffix = ".bad";
// Two values take a few hundred bytes; a file far larger is not ours.
constexpr juce::int64 kMaximumSettingsBytes = 1024 * 1024;

// Whether the file holds settings that the framework's own reading can take safely: within size,
// valid UTF-8, and XML that passes the same guarded parsing as the plug-in's state.
bool readsAsSettings (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The size test comes first, so an oversized file is never loaded into memory.
    if (file.getSize() > kMaximumSettingsBytes || ! file.loadFileAsData (bytes))
        return false;
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = static_cast<int> (bytes.getSize());
    // Checked before fromUTF8, so invalid bytes reject the file instead of being converted.
    if (! juce::CharPointer_UTF8::isValidString (text, size))
        return false;
    const auto xml = parseStateXml (juce::String::fromUTF8 (text, size));
    return xml != nullptr && xml->hasTagName (kSettingsElement);
}
} // namespace

void UserSettings::setApplicationDataFolder (const juce::File& folder)
{
    applicationDataFolder = folder;
}

void UserSettings::setProductInfo (const ProductInfo& info)
{
    productInfo = info;
}

std::unique_ptr<juce::PropertiesFile> UserSettings::readFile()
{
    if (! productInfo.has_value())
        return nullptr;

    UserDataFolder::copyFromOlderVersion (*productInfo, applicationDataFolder);
    const auto options = UserDataFolder::settingsFileOptions (*productInfo, applicationDataFolder);
    const auto file = options.getDefaultFile();
    if (file.isDirectory())
        return nullptr;
    if (file.existsAsFile() && ! readsAsSettings (file))
    {
        const auto aside = file.getSiblingFile (file.getFileName() + kSetAsideSuffix);
        // If the rename fails, no file is opened, so a later write cannot overwrite the unreadable
        // one.
        if (! file.moveFileTo (aside))
            return nullptr;
    }
    return std::make_unique<juce::PropertiesFile> (options);
}

void UserSettings::write (const juce::String& key, const juce::var& value)
{
    if (auto file = readFile())
    {
        file->setValue (key, value);
        file->save();
    }
}

bool UserSettings::getGuiScaleAutoSaveEnabled()
{
    const auto file = readFile();
    return file != nullptr && file->getBoolValue (kAutoSaveKey, false);
}

void UserSettings::setGuiScaleAutoSaveEnabled (bool enabled)
{
    write (kAutoSaveKey, enabled);
}

GuiScalePreset UserSettings::getDefaultGuiScalePreset()
{
    // Used both when no file opens and when the key is missing, so either case gives percent100.
    const auto fallback = GuiScale::settingsKey (GuiScalePreset::percent100);
    const auto file = readFile();
    return GuiScale::fromSettingsKey (file != nullptr ? file->getValue (kDefaultPresetKey, fallback)
                                                      : fallback);
}

void UserSettings::setDefaultGuiScalePreset (const juce::String& key)
{
    write (kDefaultPresetKey, GuiScale::normaliseKey (key));
}
