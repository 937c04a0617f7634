#include "product/UserDataFolder.h"

namespace
{
constexpr int kSettingsSaveDelayMs = 3000;
constexpr auto kAllowedNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-";

juce::String relativeFolderName (const ProductInfo& info)
{
    return info.companyFolder + "/" + info.productName + "/version_" + info.version;
}
} // namespace

namespace UserDataFolder
{
juce::File applicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File forProduct (const ProductInfo& info, const juce::File& applicationData)
{
    if (applicationData == juce::File())
        return {};

    return applicationData.getChildFile (info.companyFolder)
        .getChildFile (info.productName)
        .getChildFile ("version_" + info.version);
}

juce::String presetFileStem (const juce::String& presetName)
{
    const auto stem = presetName.trim().retainCharacters (kAllowedNameCharacters);
    return stem.isEmpty() ? juce::String ("Preset") : stem;
}

juce::PropertiesFile::Options settingsFileOptions (const ProductInfo& info, const juce::File& applicationData)
{
    juce::PropertiesFile::Options options;
    options.applicationName = info.productName;
    options.filenameSuffix = ".settings";
#if JUCE_LINUX || JUCE_BSD
    // The framework would put a relative folder straight into the home folder; the settings belong
    // beside the presets in the application-data folder.
    const auto folder = forProduct (info, applicationData);
    options.folderName = folder == juce::File() ? relativeFolderName (info) : folder.getFullPathName();
#else
    juce::ignoreUnused (applicationData);
    options.folderName = relativeFolderName (info);
#endif
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = kSettingsSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
} // namespace UserDataFolder
