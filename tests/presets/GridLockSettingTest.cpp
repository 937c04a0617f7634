// The grid lock belongs to the host session: the host state keeps it, but presets, undo and the
// preset's modified mark leave it alone.

#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

// The preset "Unlocked" is saved with the grid lock off, and one undo step is recorded, before the
// lock is switched on. Then each preset load, the undo and the redo run in turn on the same
// processor and must leave the lock on.
TEST (GridLockSetting, PresetsAndUndoLeaveItAloneAndTheHostStateKeepsIt)
{
    TemporaryFolder appData;
    ProcessorHarness harness;
    auto& processor = harness.processor;
    processor.getUserDataStore().setApplicationDataFolder (appData.get());
    const auto gridLock = idOf (Param::gridLock);

    ASSERT_TRUE (processor.saveUserPreset ("Unlocked"));
    processor.beginUndoableEdit ("Edit Orvane");
    harness.set (idOf (Param::mix), 40.0f);
    processor.endUndoableEdit();
    ASSERT_TRUE (processor.canUndo());
    // Makes "Mine" the current, unmodified preset, so the next check can see whether switching the
    // lock adds the modified mark.
    processor.setCurrentPreset ("Mine", true, false);

    harness.set (gridLock, 1.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Mine") << "switching it marks no preset as modified";

    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        { "factory preset", [&] { ASSERT_TRUE (processor.loadFactoryPreset ("Deep Space")); } },
        { "user preset", [&] { ASSERT_TRUE (processor.loadUserPreset ("Unlocked.xml")); } },
        { "undo", [&] { processor.undo(); } },
        { "redo", [&] { processor.redo(); } },
    };
    // Steps share one processor and run in table order, so the undo and redo act on whatever
    // history the two loads before them left.
    for (const auto& step : steps)
    {
        step.run();
        EXPECT_EQ (harness.get (gridLock), 1.0f) << step.what;
    }

    // A fresh harness has nothing but the host bytes to take the lock from, so the value it reads
    // can only have come from the restored state.
    ProcessorHarness restored;
    restoreHostBytes (restored.processor, hostBytes (processor.getStateTree()));
    EXPECT_EQ (restored.get (gridLock), 1.0f) << "the host state keeps it";
}
