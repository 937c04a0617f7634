/*
 * Tests the user-preset store against awkward folder contents: symbolic links, file names that
 * differ only in letter case, and a link loop inside an older version's preset folder. The fixture
 * points a store at a temporary application-data folder, gives it the product info, and creates
 * the preset folder so tests can place links before the first save. The helpers tagged and tagOf
 * write a distinct tag into each state and read it back, so a test can tell which file a name
 * actually reaches. Links are made directly with POSIX symlink.
 */
#include "presets/UserDataStore.h"
#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// Builds the smallest state the store accepts, a root of type "PARAMETERS" to match the store's
// element, with a "tag" property that a later load uses to identify the file it read.
juce::ValueTree tagged (const char* tag)
{
    return juce::ValueTree ("PARAMETERS").setProperty ("tag", tag, nullptr);
}

class StoreAbuse : public ::testing::Test
{
protected:
    // The base folder and product info must both be set before getPresetFolder, because the folder
    // path is derived from them.
    void SetUp() override
    {
        store.setApplicationDataFolder (base.get());
        store.setProductInfo (orvaneProductInfo());
        folder = store.getPresetFolder();
        folder.createDirectory();
    }

    // Returns an empty string when loadPreset fails, so an empty result means the file was refused
    // or missing, never a tag.
    juce::String tagOf (const juce::String& fileName) const
    {
        juce::ValueTree state;
        return store.loadPreset (fileName, state) ? state["tag"].toString() : juce::String();
    }

    TemporaryFolder base;
    UserDataStore store { "PARAMETERS" };
    juce::File folder;
};
} // namespace

// A link in the folder to another preset, renamed to that preset's name with "replace": refused, as
// the link would take the place of the file it leads to.
TEST_F (StoreAbuse, RenamingALinkOntoItsTargetKeepsThePreset)
{
    ASSERT_EQ (store.savePreset ("Lead", tagged ("lead"), {}), "Lead.xml");
    // The relative target "Lead.xml" resolves inside the preset folder, so the link leads to the
    // saved preset, and 0 means the link was created.
    ASSERT_EQ (symlink ("Lead.xml", folder.getChildFile ("Alias.xml").getFullPathName().toRawUTF8()), 0);
    // Proves the link loads as a preset, so the refusal below comes from renaming and not from the
    // link being unreadable.
    ASSERT_EQ (tagOf ("Alias.xml"), "lead");

    // The arguments are the source file, the new name and the file to replace; an empty result
    // means the rename was refused.
    EXPECT_EQ (store.renamePreset ("Alias.xml", "Lead", "Lead.xml"), juce::String());
    EXPECT_EQ (tagOf ("Lead.xml"), "lead") << "the preset's only file is gone";
    // The link is still a link, so the refused rename touched neither file.
    EXPECT_TRUE (folder.getChildFile ("Alias.xml").isSymbolicLink());
}

// Two files that differ only by letter case; the user saves over one of them.
TEST (StoreAbuseSession, SavingOverOneOfTwoCaseTwinsKeepsTheOther)
{
    TemporaryFolder appData;
    ProcessorHarness harness;
    auto& processor = harness.processor;
    processor.getUserDataStore().setApplicationDataFolder (appData.get());
    const auto folder = processor.getUserDataStore().getPresetFolder();
    folder.createDirectory();
    // Each expected file is the name plus ".xml", so the store keeps the letter case of the stem.
    for (const auto* name : { "Lead", "LEAD" })
        ASSERT_EQ (processor.getUserDataStore().savePreset (name, tagged (name), {}),
                   juce::String (name) + ".xml");

    // Saves over each twin in turn; after every save both files must still exist, so saving one
    // never removes or overwrites the other.
    for (const auto* name : { "LEAD", "Lead" })
    {
        EXPECT_TRUE (processor.saveUserPreset (name));
        EXPECT_TRUE (folder.getChildFile ("Lead.xml").existsAsFile()) << "after saving " << name;
        EXPECT_TRUE (folder.getChildFile ("LEAD.xml").existsAsFile()) << "after saving " << name;
    }
}

// The older version's preset folder holds a link to itself.
TEST (StoreAbuseMigration, SymlinkLoopInOlderFolder)
{
    TemporaryFolder appData;
    auto info = orvaneProductInfo();
    // Builds a version folder beside the current one, named for an older version, under the
    // company and product folders from the product info.
    const auto older =
        appData.get().getChildFile (info.companyFolder + "/" + info.productName + "/version_0.9.0");
    const auto presets = older.getChildFile ("Presets");
    presets.createDirectory();
    presets.getChildFile ("Kept.xml").replaceWithText ("<PARAMETERS tag=\"kept\"/>");
    // A link named "loop" that points to "." makes the folder contain itself, so any walk that
    // follows links would recurse without end.
    ASSERT_EQ (symlink (".", presets.getChildFile ("loop").getFullPathName().toRawUTF8()), 0);

    // The store is created only after the older folder exists, and no current data folder exists
    // yet, so the first listPresets is the call that carries the older presets over.
    UserDataStore store { "PARAMETERS" };
    store.setApplicationDataFolder (appData.get());
    store.setProductInfo (info);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto listed = store.listPresets();
    const auto first = juce::Time::getMillisecondCounterHiRes() - start;
    store.listPresets();
    // The second duration is the time since start minus the first; both timings are only printed,
    // never asserted.
    const auto second = juce::Time::getMillisecondCounterHiRes() - start - first;
    std::printf ("loop migration: first list %.1f ms, second list %.1f ms, listed %d, target exists %d\n",
                 first, second, static_cast<int> (listed.size()),
                 store.getDataFolder().isDirectory() ? 1 : 0);
    EXPECT_TRUE (store.getDataFolder().isDirectory()) << "the older presets were never carried over";
    // Only Kept.xml is a preset; the loop link is not listed and is not followed into duplicates.
    EXPECT_EQ (listed.size(), 1u);
}
