#include "menubar/UserSettings.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>

namespace
{
class UserSettingsTest : public ::testing::Test
{
protected:
    // A store of its own on the same file, as a second editor would have.
    std::unique_ptr<UserSettings> openStore (const ProductInfo& info = orvaneProductInfo()) const
    {
        auto store = std::make_unique<UserSettings>();
        store->setApplicationDataFolder (home.get());
        store->setProductInfo (info);
        return store;
    }

    juce::File settingsFile (const juce::String& version = "1.0.1") const
    {
        return home.get().getChildFile ("HalvekAudio/Orvane/version_" + version + "/Orvane.settings");
    }

    // Writes the default display size as another program would have left it.
    void storeDefaultText (const juce::String& text) const
    {
        juce::PropertiesFile file (settingsFile(), {});
        file.setValue ("defaultGuiScalePreset", text);
        ASSERT_TRUE (file.save());
    }

    TemporaryFolder home;
};
} // namespace

TEST_F (UserSettingsTest, MissingFileReadsAsDefaultsAndIsNotWritten)
{
    auto store = openStore();
    EXPECT_EQ (store->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
    EXPECT_FALSE (store->getGuiScaleAutoSaveEnabled());
    store.reset();
    EXPECT_FALSE (settingsFile().exists());

    UserSettings unconfigured;
    unconfigured.setApplicationDataFolder (home.get());
    unconfigured.setGuiScaleAutoSaveEnabled (true);
    EXPECT_FALSE (unconfigured.getGuiScaleAutoSaveEnabled()) << "nothing is stored before setProductInfo";
}

TEST_F (UserSettingsTest, StoredDisplaySizeTextIsNormalised)
{
    struct Case
    {
        const char* stored;
        GuiScalePreset expected;
    };
    const Case cases[] = {
        { " 125 ", GuiScalePreset::percent125 }, { "50", GuiScalePreset::percent50 },
        { "75", GuiScalePreset::percent75 },     { "150\n", GuiScalePreset::percent150 },
        { "125%", GuiScalePreset::percent100 },  { "fullscreen", GuiScalePreset::percent100 },
        { "", GuiScalePreset::percent100 },
    };
    for (const auto& c : cases)
    {
        storeDefaultText (c.stored);
        EXPECT_EQ (openStore()->getDefaultGuiScalePreset(), c.expected) << "\"" << c.stored << "\"";
    }
}

TEST_F (UserSettingsTest, WritesReachTheFileAtOnce)
{
    auto store = openStore();
    store->setGuiScaleAutoSaveEnabled (true);
    store->setDefaultGuiScalePreset (" 75 ");

    // Read while the writing store is still open, so that nothing was saved on closing.
    juce::PropertiesFile onDisk (settingsFile(), {});
    EXPECT_EQ (onDisk.getValue ("guiScaleAutoSaveEnabled"), "1");
    EXPECT_EQ (onDisk.getValue ("defaultGuiScalePreset"), "75");

    store->setDefaultGuiScalePreset ("huge");
    EXPECT_EQ (juce::PropertiesFile (settingsFile(), {}).getValue ("defaultGuiScalePreset"), "100");

    auto another = openStore();
    EXPECT_TRUE (another->getGuiScaleAutoSaveEnabled());
    EXPECT_EQ (another->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
}

// A new version starts from a copy of the older version's settings; after that each has its own file.
TEST_F (UserSettingsTest, EachVersionHasItsOwnFile)
{
    openStore()->setDefaultGuiScalePreset ("150");

    auto nextVersion = orvaneProductInfo();
    nextVersion.version = "1.0.2";
    auto next = openStore (nextVersion);
    EXPECT_EQ (next->getDefaultGuiScalePreset(), GuiScalePreset::percent150);
    next->setDefaultGuiScalePreset ("75");
    EXPECT_EQ (openStore()->getDefaultGuiScalePreset(), GuiScalePreset::percent150);
    EXPECT_TRUE (settingsFile ("1.0.2").existsAsFile());

    auto earlierVersion = orvaneProductInfo();
    earlierVersion.version = "1.0.0";
    EXPECT_EQ (openStore (earlierVersion)->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
    EXPECT_FALSE (settingsFile ("1.0.0").exists()) << "nothing is copied from a newer version";
}

// Whatever lies where the settings file belongs, the store reads the defaults and keeps working; a
// file that is not settings is set aside for the user, unchanged.
TEST_F (UserSettingsTest, ABadFileGivesTheDefaultsAndIsSetAside)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const auto text = [] (const juce::String& s)
    { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const unsigned char binary[] = { 0x00, 0xff, 0xfe, 0x3c, 0x80, 0xc3, 0x28, 0x00, 0x1b };
    const Case cases[] = {
        { "processing instruction after text", text ("<PROPERTIES><?x?>y</PROPERTIES>") },
        { "deep nesting", text ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 300000)) },
        { "truncated", text ("<PROPERTIES><VALUE name=\"defaultGuiScalePreset\" val=\"7") },
        { "binary", juce::MemoryBlock (binary, sizeof (binary)) },
        { "empty", {} },
        { "another program's XML", text ("<html><VALUE name=\"defaultGuiScalePreset\" val=\"50\"/></html>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto aside = settingsFile().getSiblingFile ("Orvane.settings.bad");
        aside.deleteFile();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (writeExactly (settingsFile(), c.bytes));

        auto store = openStore();
        EXPECT_EQ (store->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
        EXPECT_FALSE (store->getGuiScaleAutoSaveEnabled());
        juce::MemoryBlock setAside;
        EXPECT_TRUE (aside.loadFileAsData (setAside));
        // As hex: the framework's own comparison hands an empty block's missing data to memcmp.
        const auto hex = [] (const juce::MemoryBlock& block)
        { return juce::String::toHexString (block.getData(), static_cast<int> (block.getSize())); };
        EXPECT_EQ (hex (setAside), hex (c.bytes));

        store->setDefaultGuiScalePreset ("75");
        EXPECT_EQ (openStore()->getDefaultGuiScalePreset(), GuiScalePreset::percent75) << "a good file again";
        settingsFile().deleteFile();
    }

    // A folder in the file's place: defaults, and writes fail quietly.
    ASSERT_TRUE (settingsFile().createDirectory());
    auto store = openStore();
    store->setGuiScaleAutoSaveEnabled (true);
    EXPECT_FALSE (store->getGuiScaleAutoSaveEnabled());
    EXPECT_EQ (store->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
    EXPECT_TRUE (settingsFile().isDirectory());
}

// Two open editors: each change starts from what is on disk, so the file holds both users' last
// choices.
TEST_F (UserSettingsTest, TwoStoresInterleavedKeepEachOthersChanges)
{
    auto first = openStore();
    auto second = openStore();
    EXPECT_FALSE (first->getGuiScaleAutoSaveEnabled());

    first->setGuiScaleAutoSaveEnabled (true);
    second->setDefaultGuiScalePreset ("75");
    EXPECT_EQ (first->getDefaultGuiScalePreset(), GuiScalePreset::percent75);
    EXPECT_TRUE (second->getGuiScaleAutoSaveEnabled());

    second->setGuiScaleAutoSaveEnabled (false);
    first->setDefaultGuiScalePreset ("150");
    const juce::PropertiesFile onDisk (settingsFile(), {});
    EXPECT_EQ (onDisk.getValue ("guiScaleAutoSaveEnabled"), "0");
    EXPECT_EQ (onDisk.getValue ("defaultGuiScalePreset"), "150");
    EXPECT_TRUE (fileNamesIn (settingsFile().getParentDirectory()).contains ("Orvane.settings"));
    EXPECT_EQ (fileNamesIn (settingsFile().getParentDirectory()).size(), 1) << "no temporary file is left";
}
