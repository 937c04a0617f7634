/*
 * Tests UserDataStore's folder layout, its name sanitising and how it treats what it finds in the
 * preset folder. The data folder is built from an application-data base folder and the product
 * info, and a preset file is a sanitised stem plus ".xml" in its Presets subfolder. The fixture
 * gives each test a store on a temporary base folder, and tagged and tagOf mark states and read
 * them back. Tests cover a missing base folder, UserDataFolder::presetFileStem, and what
 * listPresets lists, reports or deletes. They also cover which names loadPreset, renamePreset,
 * savePreset and deletePreset refuse.
 */
#include "presets/UserDataStore.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
class StoreInFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.setApplicationDataFolder (base.get());
        store.setProductInfo (orvaneProductInfo());
    }

    static juce::ValueTree tagged (const char* tag)
    {
        return juce::ValueTree ("PARAMETERS").setProperty ("tag", tag, nullptr);
    }

    // An empty result means loadPreset refused the file or could not find it.
    juce::String tagOf (const juce::String& fileName) const
    {
        juce::ValueTree state;
        return store.loadPreset (fileName, state) ? state["tag"].toString() : juce::String();
    }

    TemporaryFolder base;
    UserDataStore store { "PARAMETERS" };
};
} // namespace

TEST (UserDataStore, FoldersFollowTheProductInfo)
{
    TemporaryFolder base;
    UserDataStore store { "PARAMETERS" };
    store.setApplicationDataFolder (base.get());
    store.setProductInfo (orvaneProductInfo());
    // The layout is base, then company folder, then product folder, then "version_" plus the
    // version; a preset file sits in that folder's Presets subfolder.
    EXPECT_EQ (store.getDataFolder(), base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1"));
    EXPECT_EQ (store.getPresetFile ("My Preset"),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Presets/My Preset.xml"));

    store.setProductInfo (ProductInfo {});
    // Empty product info leaves only the "version_" prefix directly under the base folder.
    EXPECT_EQ (store.getDataFolder(), base.get().getChildFile ("version_"));

    // A store that is never given a base folder falls back to the user application data directory.
    UserDataStore pluginStore { "PARAMETERS" };
    pluginStore.setProductInfo (orvaneProductInfo());
    EXPECT_EQ (pluginStore.getDataFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("HalvekAudio/Orvane/version_1.0.1"));
}

TEST (UserDataStore, WithoutABaseFolderNothingIsReadOrWritten)
{
    // Paths built on an empty base would point into the file system's root folder.
    UserDataStore store { "PARAMETERS" };
    store.setProductInfo (orvaneProductInfo());
    // An explicitly empty base folder makes every path an empty File, and every operation fails or
    // returns nothing.
    store.setApplicationDataFolder ({});
    EXPECT_EQ (store.getDataFolder(), juce::File());
    EXPECT_EQ (store.getPresetFile ("My Preset"), juce::File());
    EXPECT_TRUE (store.savePreset ("My Preset", juce::ValueTree ("PARAMETERS"), {}).isEmpty());
    EXPECT_TRUE (store.listPresets().empty());
    juce::ValueTree loaded;
    EXPECT_FALSE (store.loadPreset ("My Preset.xml", loaded));
}

// Letters and digits of every script stay; only what file systems refuse or treat specially goes.
TEST (UserDataStore, SanitisesNamesIntoFileStems)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Reserved characters are removed rather than replaced ("a/b:c*" gives "abc"). Whitespace and
    // dots are trimmed at both ends but kept inside ("...dots..." gives "dots", "Pad v1.2" stays).
    // Device names get "_" after the part before the first dot, whatever the case, but longer
    // words do not ("Console" stays). A name left empty becomes "Preset". The multibyte cases must
    // come through unchanged.
    const Case cases[] = {
        { "My Preset", "My Preset" },
        { "a/b:c*", "abc" },
        { "  padded\t", "padded" },
        { "/ inner spaces /", "inner spaces" },
        { "../up", "up" },
        { "Pad.old", "Pad.old" },
        { "Pad v1.2", "Pad v1.2" },
        { "Caf\xc3\xa9 Noir", "Caf\xc3\xa9 Noir" },
        { "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9",
          "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
        { "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
        { "Tab\tand\nnewline", "Tabandnewline" },
        { "Q? \"A\" <b> | c", "Q A b  c" },
        { "...dots...", "dots" },
        { "CON", "CON_" },
        { "nul.backup", "nul_.backup" },
        { "COM1", "COM1_" },
        { "Console", "Console" },
        { "?*:", "Preset" },
        { "", "Preset" },
        { "x_y-z 09", "x_y-z 09" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UserDataFolder::presetFileStem (juce::String::fromUTF8 (c.name)),
                   juce::String::fromUTF8 (c.expected))
            << c.name;

    // Cut to the byte limit at a character boundary: 100 three-byte characters are 300 bytes.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\x97\xa5"), 100);
    const auto cut = UserDataFolder::presetFileStem (longName);
    EXPECT_EQ (static_cast<int> (cut.getNumBytesAsUTF8()), 198);
    // The cut stem is a prefix of the name, so the cut changed nothing else.
    EXPECT_TRUE (longName.startsWith (cut));
}

// The folder is read as data: only files whose root is the preset element are presets.
TEST_F (StoreInFolder, ListsPresetsAndReportsOrSkipsEverythingElse)
{
    // Listing before the preset folder exists gives an empty list and is not an error.
    EXPECT_TRUE (store.listPresets().empty());
    const auto folder = store.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto write = [&folder] (const char* name, const char* text)
    { ASSERT_TRUE (folder.getChildFile (juce::String::fromUTF8 (name)).replaceWithText (text)); };

    write ("beta.xml", "<PARAMETERS/>");
    write ("Alpha.xml", "<PARAMETERS/>");
    write ("Pad.old.xml", "<PARAMETERS/>");
    write ("notes.txt", "<PARAMETERS/>");
    write ("Page.xml", "<html><body>not a preset</body></html>");
    write ("Broken.xml", "<PARAMETERS><PARAM id=");
    write ("Deep.xml", "<PARAMETERS><PARAM><PARAM><PARAM><PARAM>");
    // ".xml" has an empty stem and is not listed.
    write (".xml", "<PARAMETERS/>");
    write ("Lead.xml", "<PARAMETERS/>");
    // A leftover "_temp" file is deleted only when its target exists beside it; Solo_temp12.xml
    // has no target and is listed as a preset.
    write ("Lead_temp3f2a9c1b.xml", "<PARAMETERS/>");  // an earlier version's leftover beside its target
    write ("Solo_temp12.xml", "<PARAMETERS/>");        // no target beside it: may be the only copy
    write (".preset-save-fresh.tmp", "<PARAMETERS/>"); // a save in progress in another editor
    write (".preset-save-stale.tmp", "<PARAMETERS/>"); // left by a killed save
    // Dating the file an hour back marks it as left by a killed save, while the fresh one counts
    // as a save still in progress.
    ASSERT_TRUE (folder.getChildFile (".preset-save-stale.tmp")
                     .setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    // A directory named like a preset is not listed.
    ASSERT_TRUE (folder.getChildFile ("folder.xml").createDirectory());
    // Adds a dangling link, a link to beta.xml inside the folder and a link to a file outside it;
    // only the inside link is listed.
    ASSERT_EQ (symlink ("missing.xml", folder.getChildFile ("Dangling.xml").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (symlink ("beta.xml", folder.getChildFile ("Linked.xml").getFullPathName().toRawUTF8()), 0);
    const TemporaryFolder outside;
    ASSERT_TRUE (outside.get().getChildFile ("Elsewhere.xml").replaceWithText ("<PARAMETERS/>"));
    ASSERT_EQ (symlink (outside.get().getChildFile ("Elsewhere.xml").getFullPathName().toRawUTF8(),
                        folder.getChildFile ("Outside.xml").getFullPathName().toRawUTF8()),
               0);

    // The expected order ignores letter case ("Alpha", "beta", "Broken"). Damaged files are listed
    // with the problem "damaged" rather than skipped, while a wrong root element (Page.xml) or a
    // non-".xml" name (notes.txt) leaves a file out.
    const std::vector<UserPresetFile> expected {
        { "Alpha.xml", "Alpha", {} },
        { "beta.xml", "beta", {} },
        { "Broken.xml", "Broken", "damaged" },
        { "Deep.xml", "Deep", "damaged" },
        { "Lead.xml", "Lead", {} },
        { "Linked.xml", "Linked", {} },
        { "Pad.old.xml", "Pad.old", {} },
        { "Solo_temp12.xml", "Solo_temp12", {} },
    };
    const auto listed = store.listPresets();
    EXPECT_EQ (listed.size(), expected.size());
    // Stops at the shorter list so a size mismatch is reported without reading past either end.
    for (size_t i = 0; i < std::min (listed.size(), expected.size()); ++i)
    {
        EXPECT_EQ (listed[i].fileName, expected[i].fileName) << i;
        EXPECT_EQ (listed[i].problem, expected[i].problem) << listed[i].fileName;
    }

    EXPECT_FALSE (folder.getChildFile (".preset-save-stale.tmp").exists()) << "a leftover is cleaned up";
    EXPECT_FALSE (folder.getChildFile ("Lead_temp3f2a9c1b.xml").exists());
    EXPECT_TRUE (folder.getChildFile (".preset-save-fresh.tmp").exists()) << "a save in progress stays";

    juce::ValueTree state;
    // Refused: a wrong root, a damaged file, a dangling link, a link leading outside, and a path
    // that leaves the folder even though it leads back in.
    for (const auto* refused :
         { "Page.xml", "Broken.xml", "Dangling.xml", "Outside.xml", "../Presets/Alpha.xml" })
        EXPECT_FALSE (store.loadPreset (refused, state)) << refused;
    EXPECT_TRUE (store.loadPreset ("Linked.xml", state));
    // Deleting a link removes only the link; both of its targets stay.
    EXPECT_TRUE (store.deletePreset ("Linked.xml"));
    EXPECT_TRUE (folder.getChildFile ("beta.xml").existsAsFile()) << "deleting a link keeps its file";
    EXPECT_TRUE (outside.get().getChildFile ("Elsewhere.xml").existsAsFile());
}

// A listed file reaches its own file, even where sanitising its name again would name another:
// "Lead " from "Lead .xml" beside "Lead.xml".
TEST_F (StoreInFolder, ListedFilesAddressTheirOwnFiles)
{
    const auto folder = store.getPresetFolder();
    ASSERT_TRUE (store.savePreset ("Lead", tagged ("lead"), {}).isNotEmpty());
    // Written directly, not through the store: "Lead .xml" would sanitise to "Lead", so a load
    // that sanitised the name again would reach Lead.xml instead.
    ASSERT_TRUE (folder.getChildFile ("Lead .xml").replaceWithText ("<PARAMETERS tag=\"lead space\"/>"));
    ASSERT_TRUE (folder.getChildFile ("Padold.xml").replaceWithText ("<PARAMETERS tag=\"padold\"/>"));

    EXPECT_EQ (tagOf ("Lead .xml"), "lead space");
    EXPECT_EQ (tagOf ("Lead.xml"), "lead");

    // With an empty third argument, the rename creates "Pad Archive.xml", and the file keeps its
    // content.
    EXPECT_EQ (store.renamePreset ("Padold.xml", "Pad Archive", {}), "Pad Archive.xml");
    EXPECT_EQ (tagOf ("Pad Archive.xml"), "padold");
    // Without a file to replace, a rename onto an existing name is refused.
    EXPECT_TRUE (store.renamePreset ("Lead.xml", "Pad Archive", {}).isEmpty()) << "the name is taken";
    // A save with an empty third argument does not overwrite an existing file.
    EXPECT_TRUE (store.savePreset ("Pad Archive", tagged ("new"), {}).isEmpty()) << "not unasked";
    ASSERT_TRUE (folder.getChildFile ("Page.xml").replaceWithText ("<html/>"));
    // A file that is not a preset is not overwritten either, and its text stays as it was.
    EXPECT_TRUE (store.savePreset ("Page", tagged ("new"), {}).isEmpty()) << "another program's file";
    EXPECT_EQ (folder.getChildFile ("Page.xml").loadFileAsString(), "<html/>");
    ASSERT_TRUE (folder.getChildFile ("Page.xml").deleteFile());

    // Only "Lead .xml" is deleted; fileNamesIn lists the files that remain.
    ASSERT_TRUE (store.deletePreset ("Lead .xml"));
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ({ "Lead.xml", "Pad Archive.xml" }));
}
