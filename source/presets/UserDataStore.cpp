#include "presets/UserDataStore.h"

#include "presets/StateXml.h"

namespace
{
constexpr auto kPresetFolderName = "Presets";
constexpr auto kPresetExtension = ".xml";
} // namespace

void UserDataStore::setProductInfo (const ProductInfo& info)
{
    productInfo = info;
}

void UserDataStore::setApplicationDataFolder (const juce::File& folder)
{
    applicationDataFolder = folder;
}

juce::File UserDataStore::getDataFolder() const
{
    return UserDataFolder::forProduct (productInfo, applicationDataFolder);
}

juce::File UserDataStore::getPresetFolder() const
{
    const auto dataFolder = getDataFolder();
    return dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (kPresetFolderName);
}

juce::File UserDataStore::getPresetFile (const juce::String& name) const
{
    const auto folder = getPresetFolder();
    return folder == juce::File()
               ? juce::File()
               : folder.getChildFile (UserDataFolder::presetFileStem (name) + kPresetExtension);
}

juce::File UserDataStore::findPresetFile (const juce::String& name) const
{
    if (listPresets().contains (name))
        return getPresetFolder().getChildFile (name + kPresetExtension);
    return getPresetFile (name);
}

juce::StringArray UserDataStore::listPresets() const
{
    const auto folder = getPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    juce::StringArray names;
    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kPresetExtension))
        names.add (file.getFileNameWithoutExtension());
    names.sort (true);
    return names;
}

bool UserDataStore::savePreset (const juce::String& name, const juce::ValueTree& state) const
{
    const auto file = getPresetFile (name);
    const auto xml = state.createXml();
    if (file == juce::File() || xml == nullptr)
        return false;

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    // Writes a temporary file and moves it over the target, so a failed write keeps the old file.
    return xml->writeTo (file);
}

bool UserDataStore::loadPreset (const juce::String& name, juce::ValueTree& state) const
{
    const auto file = findPresetFile (name);
    return file != juce::File() && readPresetFile (file, state);
}

bool UserDataStore::readPresetFile (const juce::File& file, juce::ValueTree& state)
{
    const auto xml = parseStateXmlFile (file);
    if (xml == nullptr || ! xml->hasTagName (kStateTreeType))
        return false;

    state = juce::ValueTree::fromXml (*xml);
    return state.isValid();
}

bool UserDataStore::deletePreset (const juce::String& name) const
{
    const auto file = findPresetFile (name);
    return file.existsAsFile() && file.deleteFile();
}

bool UserDataStore::renamePreset (const juce::String& oldName, const juce::String& newName) const
{
    const auto source = findPresetFile (oldName);
    if (! source.existsAsFile() || newName.trim().isEmpty())
        return false;

    const auto target = getPresetFile (newName);
    return ! target.exists() && source.moveFileTo (target);
}
