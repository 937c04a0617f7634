/*
 * Keeps one product's user presets as XML files in a per-user folder. The folder is worked out
 * afresh from productInfo and applicationDataFolder on each call, and nothing else is cached
 * between calls. Listing reads and sorts every file in the folder. Saving writes a temporary file
 * and swaps it into place. Loading, deleting and renaming accept only a file name that resolve
 * maps to a plain file in the folder.
 */
#include "presets/UserDataStore.h"

#include "presets/StateXml.h"

namespace
{
constexpr auto kPresetFolderName = "Presets";
constexpr auto kPresetExtension = ".xml";
// Hidden, and without the preset extension, so that no listing takes one for a preset.
constexpr auto kTemporaryPrefix = ".preset-save-";
constexpr auto kTemporarySuffix = ".tmp";
// A save takes milliseconds; a temporary file this old was left by a save that never finished.
constexpr juce::int64 kLeftoverAgeMs = 60 * 1000;
// States are some 17 KB; anything far larger is not one, and is not read whole into memory.
constexpr juce::int64 kMaximumPresetBytes = 4 * 1024 * 1024;
// resolve follows at most this many links; a longer chain or a loop still ends on a link, which
// resolve's final check refuses.
constexpr int kMaximumLinkHops = 8;

// Two different paths still count as one file when both exist with the same identifier, as
// "Lead.xml" and "LEAD.xml" do on a case-insensitive file system.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    return a == b || (a.exists() && b.exists() && a.getFileIdentifier() == b.getFileIdentifier());
}

// Matches names such as ".preset-save-<uuid>.tmp", the form temporaryFileIn produces.
bool isOwnTemporaryFile (const juce::String& fileName)
{
    return fileName.startsWith (kTemporaryPrefix) && fileName.endsWith (kTemporarySuffix);
}

// Earlier versions saved through the framework's temporary file "<name>_temp<hex>.xml" beside the
// target "<name>.xml". With its target there it is the leftover of a killed save; alone, it may be
// the only copy of a preset and stays listed.
bool isEarlierLeftover (const juce::File& file)
{
    const auto stem = file.getFileNameWithoutExtension();
    const auto marker = stem.lastIndexOf ("_temp");
    // A marker at index 0 leaves no target name, so a file named "_temp1.xml" is kept.
    if (marker <= 0)
        return false;
    // For "Lead_temp1a2b.xml" the stem gives hex "1a2b", which is a leftover only while "Lead.xml"
    // exists beside it.
    const auto hex = stem.substring (marker + 5);
    return hex.length() >= 1 && hex.length() <= 8 && hex.containsOnly ("0123456789abcdef") &&
           file.getSiblingFile (stem.substring (0, marker) + kPresetExtension).existsAsFile();
}

juce::File temporaryFileIn (const juce::File& folder)
{
    return folder.getChildFile (kTemporaryPrefix + juce::Uuid().toString() + kTemporarySuffix);
}

bool writeAtomically (const juce::File& target, const juce::XmlElement& xml)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    // On an early return the TemporaryFile is destroyed and deletes its file, so the target stays
    // untouched.
    juce::TemporaryFile temporary (target, temporaryFileIn (folder));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen())
            return false;
        xml.writeTo (out);
        // Flushing and checking the status makes a failed write, such as a full disk, fail the
        // save instead of putting a cut-off file in the target's place.
        out.flush();
        // The stream closes at the end of this block, before the temporary file is moved over the
        // target.
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

enum class Reading
{
    preset,
    foreign,
    unreadable,
    tooLarge
};

Reading readPreset (const juce::File& file, const juce::Identifier& presetElement, juce::ValueTree& state)
{
    // Checked before anything is read. This limit is lower than the parser's own, and a file over
    // it is reported as too large rather than as damaged.
    if (file.getSize() > kMaximumPresetBytes)
        return Reading::tooLarge;
    const auto xml = parseStateXmlFile (file);
    if (xml == nullptr)
        return Reading::unreadable;
    if (! xml->hasTagName (presetElement.toString()))
        return Reading::foreign;
    state = juce::ValueTree::fromXml (*xml);
    // A root element that ValueTree cannot turn into a valid tree counts as damaged.
    return state.isValid() ? Reading::preset : Reading::unreadable;
}
} // namespace

UserDataStore::UserDataStore (const juce::Identifier& presetElementToUse)
    : presetElement (presetElementToUse)
{
}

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
    // Without a base folder the result is empty, so callers never build paths that are relative to
    // nothing.
    if (dataFolder == juce::File())
        return {};
    // Runs on every request for the preset folder, before the folder is used.
    UserDataFolder::copyFromOlderVersion (productInfo, applicationDataFolder);
    return dataFolder.getChildFile (kPresetFolderName);
}

juce::String UserDataStore::presetFileName (const juce::String& name)
{
    return UserDataFolder::presetFileStem (name) + kPresetExtension;
}

juce::File UserDataStore::getPresetFile (const juce::String& name) const
{
    const auto folder = getPresetFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (presetFileName (name));
}

juce::File UserDataStore::resolve (const juce::String& fileName) const
{
    const auto folder = getPresetFolder();
    // Separators and dot names are refused, so fileName can only name an entry directly inside the
    // folder.
    if (folder == juce::File() || fileName.containsAnyOf ("/\\") || fileName == "." || fileName == "..")
        return {};

    auto file = folder.getChildFile (fileName);
    for (int hop = 0; file.isSymbolicLink() && hop < kMaximumLinkHops; ++hop)
        file = file.getLinkedTarget();
    // The path under fileName is returned, not the link's target, so a delete or rename acts on
    // the link itself. A link to a file outside the folder, or to nothing, gives an empty file.
    return file.isAChildOf (folder) && file.existsAsFile() && ! file.isSymbolicLink()
               ? folder.getChildFile (fileName)
               : juce::File();
}

std::vector<UserPresetFile> UserDataStore::listPresets() const
{
    const auto folder = getPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    const auto now = juce::Time::getCurrentTime();
    std::vector<UserPresetFile> presets;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto fileName = file.getFileName();
        if (isOwnTemporaryFile (fileName))
        {
            // Only temporary files older than a minute are deleted; a younger one may belong to a
            // save still in progress, and it is skipped either way.
            if ((now - file.getLastModificationTime()).inMilliseconds() > kLeftoverAgeMs)
                file.deleteFile();
            continue;
        }
        // A file whose preset name is blank after trimming cannot be offered by name, so it is
        // skipped.
        if (! fileName.endsWithIgnoreCase (kPresetExtension) ||
            UserPresetFile::nameOf (fileName).trim().isEmpty())
            continue;
        if (isEarlierLeftover (file))
        {
            file.deleteFile();
            continue;
        }
        // Drops links that lead out of the folder or nowhere, as well as anything that is not a
        // plain file.
        if (resolve (fileName) == juce::File())
            continue;

        juce::ValueTree state;
        switch (readPreset (file, presetElement, state))
        {
            case Reading::preset:
                presets.push_back ({ fileName, UserPresetFile::nameOf (fileName), {} });
                break;
            // Damaged and oversized files are still listed, with a reason, so the user can see
            // them and delete them.
            case Reading::unreadable:
                presets.push_back ({ fileName, UserPresetFile::nameOf (fileName), "damaged" });
                break;
            case Reading::tooLarge:
                presets.push_back ({ fileName, UserPresetFile::nameOf (fileName), "too large" });
                break;
            case Reading::foreign:
                break;
        }
    }
    // Natural order puts "Pad 2" before "Pad 10".
    std::sort (presets.begin(), presets.end(),
               [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name) < 0; });
    return presets;
}

juce::File UserDataStore::targetFor (const juce::String& name, const juce::String& replacing) const
{
    const auto nameFile = getPresetFile (name);
    // For name "LEAD" with replacing "Lead.xml", the names match ignoring case, so the target is
    // the name's own file. A replacing file under a different name keeps the preset in that file.
    if (replacing.isEmpty() ||
        UserPresetFile::nameOf (replacing).equalsIgnoreCase (nameFile.getFileNameWithoutExtension()))
        return nameFile;
    return getPresetFolder().getChildFile (replacing);
}

juce::String UserDataStore::savePreset (const juce::String& name, const juce::ValueTree& state,
                                        const juce::String& replacing) const
{
    // A file that is in the way but was not named as replaced (another program's XML, or one saved
    // meanwhile) is never written over unasked.
    const auto target = targetFor (name, replacing);
    const auto xml = state.createXml();
    // An existing target blocks the save only when nothing was named as replaced.
    if (target == juce::File() || xml == nullptr || (replacing.isEmpty() && target.exists()) ||
        ! writeAtomically (target, *xml))
        return {};

    // "LEAD" over "Lead.xml": one file, under the name given last.
    const auto replaced = replacing.isEmpty() ? juce::File() : getPresetFolder().getChildFile (replacing);
    // The same-file check keeps a case-only rename on a case-insensitive file system from deleting
    // the file just written.
    if (replaced != juce::File() && ! isSameFile (replaced, target))
        replaced.deleteFile();
    return target.getFileName();
}

bool UserDataStore::loadPreset (const juce::String& fileName, juce::ValueTree& state) const
{
    const auto file = resolve (fileName);
    return file != juce::File() && readPresetFile (file, state);
}

bool UserDataStore::readPresetFile (const juce::File& file, juce::ValueTree& state) const
{
    juce::ValueTree read;
    // Read into a local first, so state is left unchanged when the read fails.
    if (readPreset (file, presetElement, read) != Reading::preset)
        return false;
    state = read;
    return true;
}

bool UserDataStore::deletePreset (const juce::String& fileName) const
{
    // A link is deleted, not the file it leads to.
    const auto file = resolve (fileName);
    return file != juce::File() && file.deleteFile();
}

juce::String UserDataStore::renamePreset (const juce::String& fileName, const juce::String& newName,
                                          const juce::String& replacing) const
{
    const auto source = resolve (fileName);
    if (source == juce::File() || newName.trim().isEmpty())
        return {};

    const auto replaced = replacing.isEmpty() ? juce::File() : getPresetFolder().getChildFile (replacing);
    // A link renamed onto the file it leads to would put itself in that file's place.
    if (source.isSymbolicLink() && isSameFile (source.getLinkedTarget(), targetFor (newName, replacing)))
        return {};
    // Replacing the source itself is just a rename with nothing to replace. The target must then
    // be absent or be the source.
    if (replaced != juce::File() && isSameFile (replaced, source))
        return renamePreset (fileName, newName, {});

    const auto target = targetFor (newName, replacing);
    if (replaced == juce::File())
        return (! target.exists() || isSameFile (source, target)) && source.moveFileTo (target)
                   ? target.getFileName()
                   : juce::String();

    // The preset in the way is moved aside first and only deleted once the rename has succeeded.
    const auto aside = temporaryFileIn (getPresetFolder());
    // The aside file uses the temporary name form, so if it is ever left behind, listing deletes
    // it after a minute.
    if (! replaced.moveFileTo (aside))
        return {};
    if (! source.moveFileTo (target))
    {
        // Puts the replaced preset back in place, so a failed rename loses nothing.
        aside.moveFileTo (replaced);
        return {};
    }
    aside.deleteFile();
    return target.getFileName();
}
