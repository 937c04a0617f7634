/*
 * Checks how the processor tracks the current preset's name and its modified mark. A fresh
 * instance shows "Presets". A parameter change adds " *" to the display name but not to the
 * current name. Host automation from another thread sets the mark without recording an undo step,
 * and values changed while applying a state leave the mark off.
 */
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

TEST (PresetTracking, FreshInstanceShowsPresetsAndAnyChangeMarksIt)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    EXPECT_EQ (processor.getPresetDisplayName(), "Presets");
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());

    // Any parameter change sets the mark: the display name gains " *" while getCurrentPresetName
    // stays bare.
    harness.set (idOf (Param::grainSize), 200.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Presets *");
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST (PresetTracking, HostAutomationFromAnotherThreadMarksModifiedWithoutAnUndoStep)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    processor.setCurrentPreset ("Tape Bloom", false, false);

    // The change runs on its own thread and is joined before the checks, so the mark is read after
    // the change has happened.
    std::thread automation ([&harness] { harness.set (idOf (Param::output), -3.0f); });
    automation.join();

    EXPECT_EQ (processor.getPresetDisplayName(), "Tape Bloom *");
    EXPECT_FALSE (processor.canUndo());
}

TEST (PresetTracking, ChangesMadeWhileApplyingAStateDoNotMarkIt)
{
    ProcessorHarness source;
    setEditedValues (source);
    const auto state = source.processor.getStateTree();

    ProcessorHarness harness;
    harness.processor.setCurrentPreset ("Mine", true, false);
    // Takes another instance's edited values but leaves the mark off, since the change comes from
    // applying a state.
    harness.processor.applyStateTree (state, false);

    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), source.get (idOf (Param::transform)));
    EXPECT_EQ (harness.processor.getPresetDisplayName(), "Mine");
}

TEST (PresetTracking, EmptyNameStoresPresets)
{
    ProcessorHarness harness;
    harness.processor.setCurrentPreset ("Mine", false, false);
    // An empty name falls back to "Presets", and both flags still take effect.
    harness.processor.setCurrentPreset ({}, true, true);
    EXPECT_EQ (harness.processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ (harness.processor.getPresetDisplayName(), "Presets *");
    EXPECT_TRUE (harness.processor.isCurrentPresetUser());
}
