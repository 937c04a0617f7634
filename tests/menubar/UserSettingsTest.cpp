#include "menubar/UserSettings.h"
#include "support/TemporaryFolder.h"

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

TEST_F (UserSettingsTest, EachVersionHasItsOwnFile)
{
    openStore()->setDefaultGuiScalePreset ("150");

    auto nextVersion = orvaneProductInfo();
    nextVersion.version = "1.0.2";
    auto other = openStore (nextVersion);
    EXPECT_EQ (other->getDefaultGuiScalePreset(), GuiScalePreset::percent100);
    EXPECT_FALSE (other->getGuiScaleAutoSaveEnabled());
    EXPECT_FALSE (settingsFile ("1.0.2").exists());
    EXPECT_TRUE (settingsFile().existsAsFile());
}
