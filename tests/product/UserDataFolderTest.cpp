/*
 * Checks where the settings file is kept and how a new version's user-data folder is filled from
 * older ones. The settings file sits in HalvekAudio/Orvane/version_<version>/, so each version
 * reads its own copy. copyFromOlderVersion runs over a table of folder layouts, and the result is
 * compared file by file. The last test works through UserDataStore and PropertiesFile: a preset
 * and a setting saved under 1.0.0 are read by the default version, and the 1.0.0 files stay where
 * they were.
 */
#include "product/UserDataFolder.h"
#include "presets/UserDataStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (UserDataFolder, SettingsFileSitsBesideThePresets)
{
    TemporaryFolder base;
    // The default file is the base folder, then HalvekAudio/Orvane/version_ and the version, then
    // the product name with the .settings suffix. For version 1.0.1 that gives the path checked
    // below.
    const auto options = UserDataFolder::settingsFileOptions (orvaneProductInfo(), base.get());
    EXPECT_EQ (options.applicationName, "Orvane");
    EXPECT_EQ (options.filenameSuffix, ".settings");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (options.getDefaultFile(),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Orvane.settings"));

    // Only the version changes, yet the file moves to version_1.0.2, so two versions never share
    // one settings file.
    auto otherVersion = orvaneProductInfo();
    otherVersion.version = "1.0.2";
    EXPECT_EQ (UserDataFolder::settingsFileOptions (otherVersion, base.get()).getDefaultFile(),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.2/Orvane.settings"));
}

// The first start of a new version copies the user files of the newest older version that has any,
// and leaves every older folder as it was.
TEST (UserDataFolder, ANewVersionCopiesTheNewestOlderVersionsFiles)
{
    struct Case
    {
        const char* what;
        const char* version;
        std::vector<const char*> files;  // below HalvekAudio/Orvane, as they are before the start
        std::vector<const char*> copied; // below the new version's folder afterwards; none: no folder
    };
    // In the second case a text comparison would rank version_1.9.0 above version_1.10. The
    // expected copy is Ten.xml, so 1.10 must win as the larger number. In the third case notes.txt
    // is not a user file, so version_1.5 is passed over for version_1.4.
    const Case cases[] = {
        { "the newest older version",
          "1.0.1",
          { "version_1.0.0/Presets/A.xml", "version_1.0.0/Orvane.settings", "version_0.9/Presets/Old.xml" },
          { "Orvane.settings", "Presets/A.xml" } },
        { "versions compare as numbers",
          "1.10.0",
          { "version_1.9.0/Presets/Nine.xml", "version_1.10/Presets/Ten.xml",
            "version_1.2.0/Presets/Two.xml" },
          { "Presets/Ten.xml" } },
        { "an older folder without user files is passed over",
          "2.0",
          { "version_1.5/Presets/notes.txt", "version_1.4/Presets/Four.xml" },
          { "Presets/Four.xml" } },
        { "settings alone are copied", "2.0", { "version_1.0/Orvane.settings" }, { "Orvane.settings" } },
        { "newer versions are not taken", "1.0.1", { "version_1.1.0/Presets/New.xml" }, {} },
        { "other folders are not versions",
          "1.0.1",
          { "version_x/Presets/X.xml", "backup/Presets/B.xml" },
          {} },
        { "an existing folder stays as it is",
          "1.0.1",
          { "version_1.0.1/Presets/Mine.xml", "version_1.0.0/Presets/A.xml" },
          { "Presets/Mine.xml" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder home;
        const auto product = home.get().getChildFile ("HalvekAudio/Orvane");
        for (const auto* file : c.files)
        {
            ASSERT_TRUE (product.getChildFile (file).create().wasOk());
            // Each file holds its own relative path as text, and the check at the end uses that to
            // show no older file changed.
            ASSERT_TRUE (product.getChildFile (file).replaceWithText (file));
        }

        auto info = orvaneProductInfo();
        info.version = c.version;
        UserDataFolder::copyFromOlderVersion (info, home.get());
        // The second call must change nothing, because a version folder that already exists is not
        // filled again.
        UserDataFolder::copyFromOlderVersion (info, home.get());

        const auto target = UserDataFolder::forProduct (info, home.get());
        juce::StringArray found;
        for (const auto& file : target.findChildFiles (juce::File::findFiles, true, "*"))
            found.add (file.getRelativePathFrom (target));
        found.sort (false);
        juce::StringArray expected;
        for (const auto* file : c.copied)
            expected.add (file);
        EXPECT_EQ (found, expected);
        // When nothing is copied, not even an empty version folder may appear.
        EXPECT_EQ (target.isDirectory(), ! c.copied.empty());

        for (const auto* file : c.files)
            EXPECT_EQ (product.getChildFile (file).loadFileAsString(), file) << "left as it was";
        // No folder matching *.copying-* may remain in the product folder afterwards.
        EXPECT_EQ (product.findChildFiles (juce::File::findDirectories, false, "*.copying-*").size(), 0);
    }
}

// Through the stores the plug-in uses: the presets list and the settings read after the upgrade.
TEST (UserDataFolder, UpgradedPresetsAndSettingsAreThere)
{
    TemporaryFolder home;
    auto older = orvaneProductInfo();
    older.version = "1.0.0";
    UserDataStore olderStore { "PARAMETERS" };
    olderStore.setApplicationDataFolder (home.get());
    olderStore.setProductInfo (older);
    // Saves Kept under version 1.0.0, where the current version's store must find it later.
    ASSERT_TRUE (olderStore.savePreset ("Kept", juce::ValueTree ("PARAMETERS"), {}).isNotEmpty());
    {
        // The scope destroys the PropertiesFile right after it saves, so no 1.0.0 settings object
        // is still open when the current version starts.
        juce::PropertiesFile settings (UserDataFolder::settingsFileOptions (older, home.get()));
        settings.setValue ("defaultGuiScalePreset", "75");
        ASSERT_TRUE (settings.save());
    }

    // Nothing here calls copyFromOlderVersion, so setting up and listing the current store has to
    // bring the 1.0.0 preset and settings over.
    UserDataStore store { "PARAMETERS" };
    store.setApplicationDataFolder (home.get());
    store.setProductInfo (orvaneProductInfo());
    const auto listed = store.listPresets();
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].fileName, "Kept.xml");
    EXPECT_EQ (juce::PropertiesFile (UserDataFolder::settingsFileOptions (orvaneProductInfo(), home.get()))
                   .getValue ("defaultGuiScalePreset"),
               "75");
    // The 1.0.0 preset is still in place, so the upgrade copied it rather than moving it.
    EXPECT_TRUE (olderStore.getPresetFile ("Kept").existsAsFile());
}
