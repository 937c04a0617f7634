/*
 * Locates and prepares one product version's per-user folder, derives preset file names, and
 * configures the settings file. forProduct and relativeFolderName build the same
 * company/product/version_ path, one absolute and one relative. presetFileStem applies
 * isRefusedInFileNames, trimDotsAndSpaces, isReservedDeviceName and cutToBytes in that order.
 * copyFromOlderVersion acts only when the folder is missing. It ranks sibling version folders with
 * versionNumbers and isOlder, picks the newest that hasUserFiles, and builds the copies in a
 * staging folder before moving it into place.
 */
#include "product/UserDataFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// After a setting changes, the file is written 3000 ms later.
constexpr int kSettingsSaveDelayMs = 3000;
constexpr auto kVersionPrefix = "version_";
constexpr auto kPresetFolderName = "Presets";

juce::String relativeFolderName (const ProductInfo& info)
{
    // A relative path such as "<company>/<product>/version_2.3", for the cases where the framework
    // supplies the base folder.
    return info.companyFolder + "/" + info.productName + "/" + kVersionPrefix + info.version;
}

bool isRefusedInFileNames (juce::juce_wchar c)
{
    // Drops the controls below 0x20, the range 0x7f to 0x9f, and the nine path and wildcard
    // characters listed.
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || juce::String ("/\\:*?\"<>|").containsChar (c);
}

juce::String trimDotsAndSpaces (const juce::String& text)
{
    // Strips dots, spaces and tabs from both ends; the final trim also removes other whitespace.
    return text.trimCharactersAtStart (". \t").trimCharactersAtEnd (". \t").trim();
}

// Windows refuses these as a file's name whatever follows the first dot.
bool isReservedDeviceName (const juce::String& stem)
{
    // Only the part before the first dot counts, with trailing spaces removed and case ignored. So
    // "com3.txt" gives "COM3" and is reserved, while "COM0" and "CONSOLE" are not.
    const auto device = stem.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        return true;
    return device.length() == 4 && (device.startsWith ("COM") || device.startsWith ("LPT")) &&
           device.getLastCharacter() >= '1' && device.getLastCharacter() <= '9';
}

juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    juce::String cut;
    // Adds one whole character at a time and stops before the one that would pass the limit, so a
    // multi-byte character is never split.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (static_cast<int> ((cut + juce::String::charToString (c)).getNumBytesAsUTF8()) > maximumBytes)
            break;
        cut += juce::String::charToString (c);
    }
    return cut;
}

// The version numbers in a "version_" folder name, compared number by number; nothing for a name
// that is not a version.
std::optional<juce::Array<int>> versionNumbers (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ".", {});
    juce::Array<int> numbers;
    for (const auto& part : parts)
    {
        // A single part with anything but digits rejects the whole name: "1.2-beta" gives nothing,
        // while "1.10.2" gives 1, 10, 2.
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            return std::nullopt;
        numbers.add (part.getIntValue());
    }
    return numbers;
}

bool isOlder (const juce::Array<int>& version, const juce::Array<int>& than)
{
    // The comparison runs number by number. So 1.9 is older than 1.10, and 1.0 is older than 1.0.1
    // because a prefix sorts first.
    return std::lexicographical_compare (version.begin(), version.end(), than.begin(), than.end());
}

bool hasUserFiles (const juce::File& versionFolder, const juce::String& settingsFileName)
{
    // Only a settings file, or an .xml file directly inside Presets, counts; a folder with neither
    // is skipped.
    return versionFolder.getChildFile (settingsFileName).existsAsFile() ||
           ! versionFolder.getChildFile (kPresetFolderName)
                 .findChildFiles (juce::File::findFiles, false, "*.xml")
                 .isEmpty();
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
        .getChildFile (kVersionPrefix + info.version);
}

juce::String presetFileStem (const juce::String& presetName)
{
    // Refused characters are removed, not replaced, so "My:Preset" gives "MyPreset".
    juce::String kept;
    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! isRefusedInFileNames (c))
            kept += juce::String::charToString (c);

    auto stem = trimDotsAndSpaces (kept);
    // The device check runs before the cut. "nul" gives "nul_", and "CON.backup" gives
    // "CON_.backup".
    if (isReservedDeviceName (stem))
    {
        const auto dot = stem.indexOfChar ('.');
        stem = dot < 0 ? stem + "_" : stem.substring (0, dot) + "_" + stem.substring (dot);
    }
    // Trimmed again because the cut can end on a space or a dot.
    stem = trimDotsAndSpaces (cutToBytes (stem, kMaximumPresetStemBytes));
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
    // Falls back to the relative name when no application-data folder is known.
    options.folderName = folder == juce::File() ? relativeFolderName (info) : folder.getFullPathName();
#else
    juce::ignoreUnused (applicationData);
    options.folderName = relativeFolderName (info);
#endif
    // A per-user XML file with no macOS Library sub-folder, case-sensitive keys and no
    // inter-process lock.
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = kSettingsSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

namespace
{
// Presets are the regular files directly in their folder. Links, which may loop or lead to a device,
// FIFOs and sub-folders stay behind.
bool copyPresetFiles (const juce::File& from, const juce::File& to)
{
    // Fails at once if the destination folder cannot be created.
    if (! to.createDirectory().wasOk())
        return false;
    for (const auto& file : from.findChildFiles (juce::File::findFiles, false))
    {
        // Zero-filled before lstat writes into it.
        struct stat info
        {
        };
        // lstat describes a link itself rather than its target, so only regular files pass. The
        // first failed copy aborts the whole copy.
        if (lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) &&
            ! file.copyFileTo (to.getChildFile (file.getFileName())))
            return false;
    }
    return true;
}
} // namespace

void copyFromOlderVersion (const ProductInfo& info, const juce::File& applicationData)
{
    const auto target = forProduct (info, applicationData);
    const auto current = versionNumbers (info.version);
    // Does nothing without an application-data folder, when the target already exists, or when the
    // current version does not parse.
    if (target == juce::File() || target.exists() || ! current.has_value())
        return;

    // The name comes from the same options the settings file uses, such as
    // "<productName>.settings".
    const auto settingsFileName = settingsFileOptions (info, applicationData).getDefaultFile().getFileName();
    std::vector<std::pair<juce::Array<int>, juce::File>> older;
    // Scans sibling folders named version_* and keeps those older than the current version that
    // hold user files. With current 2.0, folders 1.2 and 1.10 are both kept, and "version_beta" is
    // skipped.
    for (const auto& folder : target.getParentDirectory().findChildFiles (
             juce::File::findDirectories, false, juce::String (kVersionPrefix) + "*"))
        if (const auto version =
                versionNumbers (folder.getFileName().fromFirstOccurrenceOf (kVersionPrefix, false, false));
            version.has_value() && isOlder (*version, *current) && hasUserFiles (folder, settingsFileName))
            older.emplace_back (*version, folder);
    if (older.empty())
        return;

    // With isOlder as less-than, max_element picks the highest version: 1.10 over 1.2.
    const auto newest =
        std::max_element (older.begin(), older.end(),
                          [] (const auto& a, const auto& b) { return isOlder (a.first, b.first); })
            ->second;

    // A fresh UUID for each attempt keeps instances starting at the same time from sharing a
    // staging folder.
    const auto staging = target.getSiblingFile (target.getFileName() + ".copying-" + juce::Uuid().toString());
    const auto presets = newest.getChildFile (kPresetFolderName);
    const auto settings = newest.getChildFile (settingsFileName);
    // A missing Presets folder or settings file is skipped. Any failed step stops the steps after
    // it.
    const auto copied =
        staging.createDirectory().wasOk() &&
        (! presets.isDirectory() || copyPresetFiles (presets, staging.getChildFile (kPresetFolderName))) &&
        (! settings.existsAsFile() || settings.copyFileTo (staging.getChildFile (settingsFileName)));
    // Another instance may have put the folder in place meanwhile; its copy stands.
    if (! copied || ! staging.moveFileTo (target))
        staging.deleteRecursively();
}
} // namespace UserDataFolder
