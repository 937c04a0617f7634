// User presets as files on disk: which file each name lands in, what it holds, and which preset is
// current after a rename or a delete.

#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>

namespace
{
// Public, so that the tables' set-up steps can reach it.
class PresetFiles : public ::testing::Test
{
public:
    // Points the store at a temporary folder before each test, so saves never reach the real
    // preset folder.
    void SetUp() override { processor.getUserDataStore().setApplicationDataFolder (appData.get()); }

    juce::File presetFolder() const { return processor.getUserDataStore().getPresetFolder(); }

    // Saves the state with mix telling it apart.
    bool saveWithMix (const juce::String& name, float mix)
    {
        // Setting mix before the save writes it into the file; every case uses a different mix, so
        // mixIn can tell which save produced a file.
        harness.set (idOf (Param::mix), mix);
        return processor.saveUserPreset (name);
    }

    // The mix stored in a file of the preset folder; -1 when it holds none.
    float mixIn (const juce::String& fileName) const
    {
        // Reads the file straight from disk rather than through the processor. A missing file,
        // unparsable XML or no child with the mix id all give -1, which no case expects.
        const auto xml = juce::parseXML (presetFolder().getChildFile (fileName));
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", idOf (Param::mix)) : nullptr;
        return param != nullptr ? static_cast<float> (param->getDoubleAttribute ("value")) : -1.0f;
    }

    TemporaryFolder appData;
    ProcessorHarness harness;
    // Declared after harness so that harness is constructed before this reference binds to its
    // processor.
    OrvaneAudioProcessor& processor = harness.processor;
};

// Builds the String from UTF-8 bytes, so names written as byte escapes keep their characters.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

// Each row saves names in turn, each with its own mix, and lists every file left with the mix it holds.
TEST_F (PresetFiles, NamesLandInTheirOwnFiles)
{
    struct Saved
    {
        juce::String name;
        float mix;
    };
    struct OnDisk
    {
        juce::String file;
        float mix;
    };
    struct Case
    {
        const char* what;
        std::vector<Saved> saves;
        std::vector<OnDisk> files;
    };
    // 1000 characters, which its row expects cut to the first 200 plus ".xml".
    const auto longName = juce::String::repeatedString ("a", 1000);
    const auto cyrillic = utf8 ("\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9");
    const auto japanese = utf8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    // "Lead" then "LEAD" leaves only LEAD.xml holding 14. "My:Pad" lands in MyPad.xml, which
    // "MyPad" then overwrites with 16. A reserved stem gains an underscore before any
    // extension-like part, so "aux.1" becomes aux_.1.xml.
    const Case cases[] = {
        { "accented letters stay", { { utf8 ("Caf\xc3\xa9"), 10 } }, { { utf8 ("Caf\xc3\xa9.xml"), 10 } } },
        { "two scripts are two presets",
          { { cyrillic, 11 }, { japanese, 12 } },
          { { cyrillic + ".xml", 11 }, { japanese + ".xml", 12 } } },
        { "another letter case replaces the file",
          { { "Lead", 13 }, { "LEAD", 14 } },
          { { "LEAD.xml", 14 } } },
        { "a name mapping onto a file replaces it",
          { { "My:Pad", 15 }, { "MyPad", 16 } },
          { { "MyPad.xml", 16 } } },
        { "dots inside stay", { { "Pad v1.2", 17 } }, { { "Pad v1.2.xml", 17 } } },
        { "reserved device names",
          { { "CON", 18 }, { "aux.1", 19 } },
          { { "aux_.1.xml", 19 }, { "CON_.xml", 18 } } },
        { "long names are cut", { { longName, 20 } }, { { longName.substring (0, 200) + ".xml", 20 } } },
        { "the no-preset label is a name like any other", { { "Preset", 21 } }, { { "Preset.xml", 21 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Empties the folder per row so files saved by earlier rows do not show up in this row's
        // listing.
        presetFolder().deleteRecursively();
        for (const auto& save : c.saves)
        {
            ASSERT_TRUE (saveWithMix (save.name, save.mix));
            // The label is the name as typed, not its file name: after saving "My:Pad" it reads
            // "My:Pad", though the file is MyPad.xml.
            EXPECT_EQ (processor.getPresetDisplayName(), save.name);
        }

        juce::StringArray expectedFiles;
        for (const auto& file : c.files)
            expectedFiles.add (file.file);
        // Sorted case-sensitively, so a row may list its files in any order, as the reserved-names
        // row does.
        expectedFiles.sort (false);
        EXPECT_EQ (fileNamesIn (presetFolder()), expectedFiles);
        for (const auto& file : c.files)
            EXPECT_FLOAT_EQ (mixIn (file.file), file.mix) << file.file;

        // The last save is current, by the file it went to.
        ASSERT_TRUE (processor.loadUserPreset (processor.getCurrentUserPresetFile()));
        // For the "Lead"/"LEAD" row the current file is LEAD.xml, so the load must bring back mix
        // 14.
        EXPECT_FLOAT_EQ (harness.get (idOf (Param::mix)), c.saves.back().mix);
    }
}

// Rename and delete change the current preset only when it is the user file they act on.
TEST_F (PresetFiles, CurrentPresetFollowsRenameAndDeleteOfItsOwnFileOnly)
{
    using Setup = std::function<void (PresetFiles&)>;
    using Action = std::function<bool (OrvaneAudioProcessor&)>;
    // display is the expected label, where a trailing " *" marks the preset as modified; isUser
    // and file give the expected tracking, with an empty file when no user preset is current.
    struct Case
    {
        const char* what;
        Setup setup;
        Action action;
        const char* display;
        bool isUser;
        const char* file;
    };
    // Leaves a user file named "Deep Space" on disk while the factory preset of that name is
    // current and modified by mix 55, so acting on the user file must not change the current
    // preset.
    const auto userDeepSpaceAndFactoryCurrent = [] (PresetFiles& t)
    {
        ASSERT_TRUE (t.saveWithMix ("Deep Space", 12.0f));
        t.processor.loadFactoryPreset ("Deep Space");
        t.harness.set (idOf (Param::mix), 55.0f);
    };
    // "A" is saved last and so becomes current; the mix change then marks it modified, and "Other"
    // is a second file to act on.
    const auto userCurrentModified = [] (PresetFiles& t)
    {
        ASSERT_TRUE (t.saveWithMix ("Other", 30.0f));
        ASSERT_TRUE (t.saveWithMix ("A", 12.0f));
        t.harness.set (idOf (Param::mix), 55.0f);
    };
    const Case cases[] = {
        { "renaming a user preset named like the current factory preset", userDeepSpaceAndFactoryCurrent,
          [] (auto& p) { return p.renameUserPreset ("Deep Space.xml", "Mine", false); }, "Deep Space *",
          false, "" },
        { "deleting a user preset named like the current factory preset", userDeepSpaceAndFactoryCurrent,
          [] (auto& p) { return p.deleteUserPreset ("Deep Space.xml"); }, "Deep Space *", false, "" },
        { "deleting the current user preset by its file",
          [] (PresetFiles& t) { ASSERT_TRUE (t.saveWithMix ("My:Pad", 12.0f)); },
          [] (auto& p) { return p.deleteUserPreset ("MyPad.xml"); }, "Presets", false, "" },
        { "renaming the modified current user preset keeps the mark", userCurrentModified,
          [] (auto& p) { return p.renameUserPreset ("A.xml", "B", false); }, "B *", true, "B.xml" },
        { "renaming another user preset", userCurrentModified,
          [] (auto& p) { return p.renameUserPreset ("Other.xml", "Else", false); }, "A *", true, "A.xml" },
        { "deleting another user preset", userCurrentModified,
          [] (auto& p) { return p.deleteUserPreset ("Other.xml"); }, "A *", true, "A.xml" },
        { "another preset renamed over the current one leaves it modified", userCurrentModified,
          [] (auto& p) { return p.renameUserPreset ("Other.xml", "A", true); }, "A *", true, "A.xml" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        presetFolder().deleteRecursively();
        // Clears the current preset before each row, so tracking left by the previous row's setup
        // cannot affect this one.
        processor.setCurrentPreset ({}, false, false);
        c.setup (*this);
        ASSERT_TRUE (c.action (processor));
        EXPECT_EQ (processor.getPresetDisplayName(), c.display);
        EXPECT_EQ (processor.isCurrentPresetUser(), c.isUser);
        EXPECT_EQ (processor.getCurrentUserPresetFile(), c.file);
    }

    // The first row's sequence went on to save: the user's renamed preset keeps its own values.
    presetFolder().deleteRecursively();
    // Repeats the first row's setup and rename so the renamed file can be checked after the case
    // loop.
    userDeepSpaceAndFactoryCurrent (*this);
    ASSERT_TRUE (processor.renameUserPreset ("Deep Space.xml", "Mine", false));
    EXPECT_TRUE (processor.findUserPresetFile ("MyPreset").isEmpty()) << "nothing proposes to replace Mine";
    // Mine.xml keeps the 12 saved with the user preset, not the current factory state with mix 55.
    EXPECT_FLOAT_EQ (mixIn ("Mine.xml"), 12.0f);
}

TEST_F (PresetFiles, RenameOverAnotherPresetAsksFirstAndLeavesOneFile)
{
    ASSERT_TRUE (saveWithMix ("A", 10.0f));
    ASSERT_TRUE (saveWithMix ("b", 20.0f));

    // The lookup ignores letter case, so "B" finds the existing b.xml; this is why the rename
    // below counts as replacing a preset.
    EXPECT_EQ (processor.findUserPresetFile ("B"), "b.xml");
    EXPECT_FALSE (processor.renameUserPreset ("A.xml", "B", false)) << "not without leave to replace";
    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "A.xml", "b.xml" }));

    // With leave to replace, b.xml is removed and A's file becomes B.xml, keeping A's mix of 10.
    ASSERT_TRUE (processor.renameUserPreset ("A.xml", "B", true));
    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "B.xml" }));
    EXPECT_FLOAT_EQ (mixIn ("B.xml"), 10.0f);
}

// A state saved before presets were tracked by file still finds its file by name.
TEST_F (PresetFiles, TrackingWithoutAFileFallsBackToTheNamesFile)
{
    ASSERT_TRUE (saveWithMix ("Night", 10.0f));
    auto state = processor.getStateTree();
    // Leaves only the preset name as tracking in the state, so the restored processor must find
    // the file from that name.
    state.removeProperty ("uiCurrentPresetFile", nullptr);

    ProcessorHarness restored;
    restored.processor.getUserDataStore().setApplicationDataFolder (appData.get());
    restored.processor.applyStateTree (state, true);
    EXPECT_EQ (restored.processor.getCurrentUserPresetFile(), "Night.xml");
    ASSERT_TRUE (restored.processor.deleteUserPreset ("Night.xml"));
    // Deleting the file it resolved to clears the current preset, which then shows the "Presets"
    // label.
    EXPECT_EQ (restored.processor.getPresetDisplayName(), "Presets");
}
