/*
 * Tests saving, loading, renaming and deleting user presets through the processor. The fixture
 * points a ProcessorHarness's store at a temporary application-data folder and knows the preset
 * folder path that the product info yields. Tests check the files written, the processor's state,
 * the preset name and mark, and the undo history. Loading keeps power and output as the user has
 * them, so tests that compare loaded values against saved ones use isKeptOnLoad to expect the live
 * values for those two.
 */
#include "support/HostileXml.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>

namespace
{
// Loading a user preset leaves these as the user has them.
bool isKeptOnLoad (const char* id)
{
    return juce::String (id) == idOf (Param::power) || juce::String (id) == idOf (Param::output);
}

class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override { useTemporaryFolder (harness); }

    // Can be called on a second harness, so that two processors share one preset folder.
    void useTemporaryFolder (ProcessorHarness& h) const
    {
        h.processor.getUserDataStore().setApplicationDataFolder (appData.get());
    }

    juce::File presetFolder() const
    {
        // Written out in full, so a change in the store's layout shows up here as a test failure.
        return appData.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Presets");
    }

    TemporaryFolder appData;
    ProcessorHarness harness;
    // harness is declared before this reference and is therefore constructed first.
    OrvaneAudioProcessor& processor = harness.processor;
};
} // namespace

TEST_F (UserPresets, SaveWritesTheSanitisedFileAndKeepsTheGivenName)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    // The file uses the sanitised stem, for example "?*:" gives "Preset.xml", while the display
    // name keeps the name as given.
    const Case cases[] = { { "My Preset", "My Preset.xml" },
                           { "a/b:c*", "abc.xml" },
                           { "?*:", "Preset.xml" } };

    // The folder does not exist beforehand, so saving must create it.
    ASSERT_FALSE (presetFolder().exists());
    for (const auto& c : cases)
    {
        harness.set (idOf (Param::transform), 80.0f);
        ASSERT_TRUE (processor.saveUserPreset (c.name));
        EXPECT_TRUE (presetFolder().getChildFile (c.file).existsAsFile()) << c.file;
        EXPECT_EQ (processor.getPresetDisplayName(), c.name);
        EXPECT_TRUE (processor.isCurrentPresetUser());
    }
    // Lists file stems, not the given names, sorted without regard to letter case.
    EXPECT_EQ (listedNames (processor), juce::StringArray ({ "abc", "My Preset", "Preset" }));
    // Saving adds no undo step, and the parameter changes were made outside any transaction.
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (UserPresets, SavedFileIsAnXmlDocumentOfTheState)
{
    harness.set (idOf (Param::lpf), 3000.0f);
    // The window size is part of the state tree and is written with it.
    processor.setSavedWindowSize (1200.0f, 714.0f);
    const auto state = processor.getStateTree();
    ASSERT_TRUE (processor.saveUserPreset ("Bright"));

    const auto file = presetFolder().getChildFile ("Bright.xml");
    const auto text = file.loadFileAsString();
    // The file begins with an XML declaration ending in CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // The parsed file matches the state captured before the save, so saving leaves the state
    // unchanged.
    EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (state));
}

TEST_F (UserPresets, SaveIntoAnUnusableFolderFailsAndChangesNothing)
{
    // A regular file where the preset folder belongs; permissions would not stop root.
    ASSERT_TRUE (presetFolder().getParentDirectory().createDirectory());
    // A regular file on the preset folder's path makes creating the folder fail.
    ASSERT_TRUE (presetFolder().replaceWithText ("in the way"));
    processor.setCurrentPreset ("Mine", false, true);
    const auto before = processor.getStateTree();

    EXPECT_FALSE (processor.saveUserPreset ("My Preset"));
    EXPECT_TRUE (processor.getStateTree().isEquivalentTo (before));
    EXPECT_TRUE (presetFolder().existsAsFile());
}

TEST_F (UserPresets, LoadTakesTheFileButKeepsPowerAndOutput)
{
    harness.set (idOf (Param::transform), 80.0f);
    harness.set (idOf (Param::power), 0.0f);
    harness.set (idOf (Param::output), -12.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Loud"));

    harness.set (idOf (Param::transform), 20.0f);
    harness.set (idOf (Param::power), 1.0f);
    harness.set (idOf (Param::output), 3.0f);
    processor.setCurrentPreset ("Other", false, true);
    // Transform comes from the file, while power and output keep their live values of 1 and 3
    // instead of the saved 0 and -12.
    ASSERT_TRUE (processor.loadUserPreset ("Loud.xml"));

    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), 80.0f);
    EXPECT_EQ (harness.get (idOf (Param::power)), 1.0f);
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::output)), 3.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Loud");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Load User Preset");

    // The load is the only step; undoing it restores transform 20 and the name "Other" with its
    // mark.
    processor.undo();
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), 20.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Other *");
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (UserPresets, MissingParameterInTheFileTakesItsDefault)
{
    harness.set (idOf (Param::hpf), 300.0f);
    harness.set (idOf (Param::motion), 40.0f);
    ASSERT_TRUE (processor.saveUserPreset ("No Filter"));
    const auto file = presetFolder().getChildFile ("No Filter.xml");
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // Removes the PARAM element for hpf, so on load hpf takes its default of 20 while motion still
    // loads 40.
    xml->removeChildElement (xml->getChildByAttribute ("id", idOf (Param::hpf)), true);
    ASSERT_TRUE (xml->writeTo (file));

    ASSERT_TRUE (processor.loadUserPreset ("No Filter.xml"));
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::hpf)), 20.0f);
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::motion)), 40.0f);
}

TEST_F (UserPresets, UnreadableFilesFailAndChangeNothing)
{
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (presetFolder().getChildFile ("Text.xml").replaceWithText ("just some words"));
    ASSERT_TRUE (presetFolder().getChildFile ("Folder.xml").createDirectory());
    // The names cover a non-XML text file, a directory and a missing file. Each hostile document
    // is named "Hostile N.xml", where N is the current count (3 for the first), so every name is
    // unique.
    juce::StringArray names { "Text.xml", "Folder.xml", "Missing.xml" };
    for (const auto& hostile : hostileXmlDocuments())
    {
        const auto name = "Hostile " + juce::String (names.size()) + ".xml";
        ASSERT_TRUE (presetFolder().getChildFile (name).replaceWithText (hostile.text)) << hostile.what;
        names.add (name);
    }
    processor.setCurrentPreset ("Mine", true, true);
    const auto before = processor.getStateTree();

    for (const auto& name : names)
    {
        // Each failed load must leave the state as it was and record no undo step.
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_TRUE (processor.getStateTree().isEquivalentTo (before)) << name;
        EXPECT_FALSE (processor.canUndo()) << name;
    }
}

TEST_F (UserPresets, RenameRefusesBlankNamesTakenNamesAndMissingFiles)
{
    ASSERT_TRUE (processor.saveUserPreset ("One"));
    ASSERT_TRUE (processor.saveUserPreset ("Two"));

    struct Case
    {
        const char* from;
        const char* to;
    };
    // The cases are a rename onto a taken name, a name that is blank after trimming, and a source
    // file that does not exist; the last argument is false in each.
    for (const auto& c :
         { Case { "One.xml", "Two" }, Case { "One.xml", "  " }, Case { "Three.xml", "Four" } })
        EXPECT_FALSE (processor.renameUserPreset (c.from, c.to, false)) << c.from << " -> " << c.to;

    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "One.xml", "Two.xml" }));
    // The current preset is still the one saved last.
    EXPECT_EQ (processor.getCurrentPresetName(), "Two");
}

TEST_F (UserPresets, RenameAndDeleteFollowTheCurrentPreset)
{
    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.saveUserPreset ("Current"));
    // Changing a value after saving marks the current preset as modified.
    harness.set (idOf (Param::mix), 70.0f);

    // Renaming another preset leaves the current name and mark alone.
    EXPECT_TRUE (processor.renameUserPreset ("Other.xml", "Elsewhere", false));
    EXPECT_EQ (processor.getPresetDisplayName(), "Current *");

    // The live state still differs from the renamed file, so the mark stays.
    EXPECT_TRUE (processor.renameUserPreset ("Current.xml", "Renamed", false));
    EXPECT_EQ (processor.getPresetDisplayName(), "Renamed *");
    EXPECT_EQ (processor.getCurrentUserPresetFile(), "Renamed.xml");
    EXPECT_TRUE (processor.isCurrentPresetUser());

    EXPECT_TRUE (processor.deleteUserPreset ("Elsewhere.xml"));
    EXPECT_EQ (processor.getPresetDisplayName(), "Renamed *");
    // Deleting the same file a second time fails.
    EXPECT_FALSE (processor.deleteUserPreset ("Elsewhere.xml"));

    // Deleting the current preset's file resets the name to "Presets" and clears the user flag and
    // the mark, but keeps the values and adds no undo step.
    EXPECT_TRUE (processor.deleteUserPreset ("Renamed.xml"));
    EXPECT_EQ (processor.getPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::mix)), 70.0f);
    EXPECT_TRUE (processor.getUserPresets().empty());
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (UserPresets, PresetSavedByOneInstanceLoadsInAnother)
{
    setEditedValues (harness);
    ASSERT_TRUE (processor.saveUserPreset ("Shared"));

    // A second processor on the same folder lists and loads the preset.
    ProcessorHarness other;
    useTemporaryFolder (other);
    const auto before = allPlainValues (other);
    EXPECT_EQ (listedNames (other.processor), juce::StringArray ({ "Shared" }));
    ASSERT_TRUE (other.processor.loadUserPreset ("Shared.xml"));

    const auto saved = allPlainValues (harness);
    const auto loaded = allPlainValues (other);
    // allPlainValues is indexed in the order of kParameterTable, so each index names one
    // parameter.
    for (size_t i = 0; i < saved.size(); ++i)
    {
        const auto* id = kParameterTable[i].id;
        EXPECT_FLOAT_EQ (loaded[i], isKeptOnLoad (id) ? before[i] : saved[i]) << id;
    }
}

TEST_F (UserPresets, ReadsTheStoredPresetFile)
{
    ASSERT_TRUE (presetFolder().createDirectory());
    // Loads a stored fixture file, so the reading of a fixed file layout is tested.
    ASSERT_TRUE (
        fixtureFile ("user-preset-1.0.1.xml").copyFileTo (presetFolder().getChildFile ("Stored.xml")));
    harness.set (idOf (Param::output), 2.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Stored.xml"));

    for (const auto& [id, value] : kEditedValues)
    {
        if (isKeptOnLoad (id))
            continue;
        // Allows 0.005, since values are read back from text.
        EXPECT_NEAR (harness.get (id), value, 0.005f) << id;
    }
    EXPECT_EQ (harness.get (idOf (Param::power)), 1.0f);
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::output)), 2.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Stored");
    // The window width comes from the file and is marked as set.
    EXPECT_EQ (processor.getSavedWindowWidth(), 1344.0f);
    EXPECT_TRUE (processor.isSavedWindowSizeSet());
}
