#include "presets/UserDataStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (UserDataStore, FoldersFollowTheProductInfo)
{
    TemporaryFolder base;
    UserDataStore store;
    store.setApplicationDataFolder (base.get());
    store.setProductInfo (orvaneProductInfo());
    EXPECT_EQ (store.getDataFolder(), base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1"));
    EXPECT_EQ (store.getPresetFile ("My Preset"),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Presets/My Preset.xml"));

    store.setProductInfo (ProductInfo {});
    EXPECT_EQ (store.getDataFolder(), base.get().getChildFile ("version_"));

    UserDataStore pluginStore;
    pluginStore.setProductInfo (orvaneProductInfo());
    EXPECT_EQ (pluginStore.getDataFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("HalvekAudio/Orvane/version_1.0.1"));
}

TEST (UserDataStore, WithoutABaseFolderNothingIsReadOrWritten)
{
    // Paths built on an empty base would point into the file system's root folder.
    UserDataStore store;
    store.setProductInfo (orvaneProductInfo());
    store.setApplicationDataFolder ({});
    EXPECT_EQ (store.getDataFolder(), juce::File());
    EXPECT_EQ (store.getPresetFile ("My Preset"), juce::File());
    EXPECT_FALSE (store.savePreset ("My Preset", juce::ValueTree ("PARAMETERS")));
    EXPECT_TRUE (store.listPresets().isEmpty());
    juce::ValueTree loaded;
    EXPECT_FALSE (store.loadPreset ("My Preset", loaded));
}

TEST (UserDataStore, SanitisesNamesIntoFileStems)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { "My Preset", "My Preset" },
        { "a/b:c*", "abc" },
        { "  padded\t", "padded" },
        { "/ inner spaces /", " inner spaces " },
        { "../up", "up" },
        { "Pad.old", "Padold" },
        { "?*:", "Preset" },
        { "", "Preset" },
        { "x_y-z 09", "x_y-z 09" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UserDataFolder::presetFileStem (c.name), c.expected) << c.name;
}

TEST (UserDataStore, ListsXmlFilesSortedIgnoringCase)
{
    TemporaryFolder base;
    UserDataStore store;
    store.setApplicationDataFolder (base.get());
    store.setProductInfo (orvaneProductInfo());
    EXPECT_TRUE (store.listPresets().isEmpty());

    const auto folder = store.getPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    for (const auto* file : { "beta.xml", "Alpha.xml", "gamma.xml", "Pad.old.xml", "notes.txt" })
        ASSERT_TRUE (folder.getChildFile (file).replaceWithText ("<PARAMETERS/>"));
    ASSERT_TRUE (folder.getChildFile ("folder.xml").createDirectory());

    EXPECT_EQ (store.listPresets(), juce::StringArray ({ "Alpha", "beta", "gamma", "Pad.old" }));
}

// A listed name reaches the file it was listed from, even where sanitising it again would name
// another file: "Lead " is listed from "Lead .xml" (saved as "Lead !"), "Pad.old" from a hand-copied
// "Pad.old.xml".
TEST (UserDataStore, ListedNamesAddressTheirOwnFiles)
{
    TemporaryFolder base;
    UserDataStore store;
    store.setApplicationDataFolder (base.get());
    store.setProductInfo (orvaneProductInfo());
    const auto folder = store.getPresetFolder();
    const auto tagged = [] (const char* tag)
    { return juce::ValueTree ("PARAMETERS").setProperty ("tag", tag, nullptr); };
    const auto tagOf = [&store] (const juce::String& name)
    {
        juce::ValueTree state;
        return store.loadPreset (name, state) ? state["tag"].toString() : juce::String();
    };

    ASSERT_TRUE (store.savePreset ("Lead !", tagged ("lead space")));
    ASSERT_TRUE (store.savePreset ("Lead", tagged ("lead")));
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Pad.old.xml").replaceWithText ("<PARAMETERS tag=\"pad old\"/>"));
    ASSERT_TRUE (store.savePreset ("Padold", tagged ("padold")));
    ASSERT_TRUE (store.listPresets().contains ("Lead "));

    EXPECT_EQ (tagOf ("Lead "), "lead space");
    EXPECT_EQ (tagOf ("Lead"), "lead");
    EXPECT_EQ (tagOf ("Pad.old"), "pad old");
    EXPECT_EQ (tagOf ("Lead !"), "lead space") << "a name not listed is sanitised as before";

    ASSERT_TRUE (store.renamePreset ("Pad.old", "Pad Archive"));
    EXPECT_EQ (tagOf ("Pad Archive"), "pad old");
    EXPECT_EQ (tagOf ("Padold"), "padold");

    ASSERT_TRUE (store.deletePreset ("Lead "));
    EXPECT_FALSE (folder.getChildFile ("Lead .xml").exists());
    EXPECT_EQ (tagOf ("Lead"), "lead");
    EXPECT_EQ (store.listPresets(), juce::StringArray ({ "Lead", "Pad Archive", "Padold" }));
}
