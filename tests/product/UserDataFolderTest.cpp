#include "product/UserDataFolder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (UserDataFolder, SettingsFileSitsBesideThePresets)
{
    TemporaryFolder base;
    const auto options = UserDataFolder::settingsFileOptions (orvaneProductInfo(), base.get());
    EXPECT_EQ (options.applicationName, "Orvane");
    EXPECT_EQ (options.filenameSuffix, ".settings");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (options.getDefaultFile(),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Orvane.settings"));

    auto otherVersion = orvaneProductInfo();
    otherVersion.version = "1.0.2";
    EXPECT_EQ (UserDataFolder::settingsFileOptions (otherVersion, base.get()).getDefaultFile(),
               base.get().getChildFile ("HalvekAudio/Orvane/version_1.0.2/Orvane.settings"));
}
