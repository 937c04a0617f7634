// The preset folder as a hostile or failing file system presents it: saves killed half-way, a
// folder that refuses changes, and names no file system accepts.

#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
class PresetFileSafety : public ::testing::Test
{
protected:
    void SetUp() override { processor.getUserDataStore().setApplicationDataFolder (appData.get()); }

    juce::File presetFolder() const { return processor.getUserDataStore().getPresetFolder(); }

    TemporaryFolder appData;
    ProcessorHarness harness;
    OrvaneAudioProcessor& processor = harness.processor;
};

// Makes a folder refuse every change for as long as it lives: read-only permissions, and for root
// (whom permissions do not stop) the file system's immutable flag. Empty when neither is possible.
class LockedFolder
{
public:
    explicit LockedFolder (const juce::File& folderToLock)
        : folder (folderToLock)
    {
        if (geteuid() != 0)
        {
            locked = folder.setReadOnly (true, false);
            return;
        }
        const auto fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            locked = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close (fd);
    }

    ~LockedFolder()
    {
        if (! locked)
            return;
        if (geteuid() != 0)
        {
            folder.setReadOnly (false, false);
            return;
        }
        const auto fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl (fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close (fd);
    }

    LockedFolder (const LockedFolder&) = delete;
    LockedFolder& operator= (const LockedFolder&) = delete;

    bool isLocked() const noexcept { return locked; }

private:
    juce::File folder;
    bool locked = false;
};
} // namespace

// A save killed at any moment leaves either the old preset or the new one, each whole.
TEST_F (PresetFileSafety, SaveKilledHalfWayLeavesAWholeFile)
{
    auto& store = processor.getUserDataStore();
    harness.set (idOf (Param::transform), 10.0f);
    const auto oldState = processor.getStateTree();
    ASSERT_TRUE (store.savePreset ("Kept", oldState, {}).isNotEmpty());
    harness.set (idOf (Param::transform), 90.0f);
    const auto newState = processor.getStateTree();

    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            for (;;)
                store.savePreset ("Kept", attempt % 2 == 0 ? newState : oldState, "Kept.xml");
        }
        std::this_thread::sleep_for (std::chrono::microseconds (500 + 731 * attempt));
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);

        juce::ValueTree saved;
        ASSERT_TRUE (store.loadPreset ("Kept.xml", saved)) << "attempt " << attempt;
        EXPECT_TRUE (saved.isEquivalentTo (oldState) || saved.isEquivalentTo (newState))
            << "attempt " << attempt;
        // The killed save's temporary file is never a preset.
        EXPECT_EQ (listedNames (processor), juce::StringArray ({ "Kept" })) << "attempt " << attempt;
    }
}

TEST_F (PresetFileSafety, LockedFolderRefusesSaveRenameAndDeleteAndNothingChanges)
{
    ASSERT_TRUE (processor.saveUserPreset ("Existing"));
    processor.setCurrentPreset ("Existing", true, true);
    const LockedFolder lock (presetFolder());
    if (! lock.isLocked())
        GTEST_SKIP() << "this file system cannot lock a folder";
    const auto before = processor.getStateTree();

    EXPECT_FALSE (processor.saveUserPreset ("New"));
    EXPECT_FALSE (processor.saveUserPreset ("Existing"));
    EXPECT_FALSE (processor.renameUserPreset ("Existing.xml", "Renamed", false));
    EXPECT_FALSE (processor.deleteUserPreset ("Existing.xml"));

    EXPECT_TRUE (processor.getStateTree().isEquivalentTo (before));
    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "Existing.xml" }));
    EXPECT_TRUE (processor.loadUserPreset ("Existing.xml")) << "reading still works";
}
