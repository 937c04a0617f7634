/*
 * Checks the processor's undo history. An edit is a transaction opened by beginUndoableEdit and
 * closed by endUndoableEdit, and a preset load is a step with its own name. A new edit clears the
 * redo steps, and the stored steps stay within a memory bound. The edit helper wraps a single
 * parameter change in one transaction, as one user gesture would.
 */
#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <iostream>

namespace
{
// A begin, a set and an end give at most one undo step, named by the given description.
void edit (ProcessorHarness& harness, const char* id, float value)
{
    harness.processor.beginUndoableEdit ("Edit Orvane");
    harness.set (id, value);
    harness.processor.endUndoableEdit();
}
} // namespace

TEST (UndoHistory, UndoAndRedoRestoreValuesAndPresetTracking)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    // The factory load is a step of its own, named "Factory Preset", so undoing the edit returns
    // to the loaded state with the mark cleared.
    processor.loadFactoryPreset ("Soft Drift");
    edit (harness, idOf (Param::mix), 50.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Soft Drift *");
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Edit Orvane");

    processor.undo();
    // Undo restores the value mix had before the edit and clears the mark.
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::mix)), 100.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Soft Drift");
    EXPECT_EQ (processor.getUndoManager().getRedoDescription(), "Edit Orvane");
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Factory Preset");

    // Redo brings back both the edited value and the mark, and since it was the only redo step,
    // none remain.
    processor.redo();
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::mix)), 50.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Soft Drift *");
    EXPECT_FALSE (processor.canRedo());
}

TEST (UndoHistory, TwoPresetLoadsUndoneTwiceGiveBackTheEarlierState)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    // Changes made outside any transaction record no step; the state captured after them is the
    // target of the final undo.
    harness.set (idOf (Param::transform), 70.0f);
    harness.set (idOf (Param::output), -6.0f);
    const auto before = processor.getStateTree();

    processor.loadFactoryPreset ("Soft Drift");
    processor.loadFactoryPreset ("Deep Space");
    // The first undo returns to the first factory preset's values and name.
    processor.undo();
    EXPECT_EQ (processor.getPresetDisplayName(), "Soft Drift");
    // The second undo restores the pre-load state, shown as "Presets *" because it had been
    // changed from a fresh instance.
    processor.undo();

    EXPECT_TRUE (processor.getStateTree().isEquivalentTo (before));
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), 70.0f);
    EXPECT_EQ (processor.getPresetDisplayName(), "Presets *");
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
}

TEST (UndoHistory, NewEditDiscardsTheRedoSteps)
{
    ProcessorHarness harness;
    // Three steps set position to 10, 20 and 30, and two undos bring it back to 10.
    for (const auto value : { 10.0f, 20.0f, 30.0f })
        edit (harness, idOf (Param::position), value);
    harness.processor.undo();
    harness.processor.undo();
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::position)), 10.0f);
    ASSERT_TRUE (harness.processor.canRedo());

    // A new edit after undoing drops both redo steps. Two undos then revert the jitter edit and
    // the first position edit, so position returns to 12, its value before any edit.
    edit (harness, idOf (Param::jitter), 50.0f);
    EXPECT_FALSE (harness.processor.canRedo());
    harness.processor.undo();
    harness.processor.undo();
    EXPECT_FALSE (harness.processor.canUndo());
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::position)), 12.0f);
}

TEST (UndoHistory, OnlyAnOpenTransactionWithAChangeRecordsAStep)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;

    // A transaction that opens and closes with no change records nothing.
    processor.beginUndoableEdit ("Edit Orvane");
    processor.endUndoableEdit();
    EXPECT_FALSE (processor.canUndo()) << "a click without movement";

    harness.set (idOf (Param::drift), 40.0f);
    // An end with no open transaction records nothing, even after a change.
    processor.endUndoableEdit();
    EXPECT_FALSE (processor.canUndo()) << "an end without a begin";

    processor.beginUndoableEdit ("Edit Orvane");
    harness.set (idOf (Param::drift), 50.0f);
    processor.endUndoableEdit();
    // The second end is ignored, so there is exactly one step. Undoing it returns drift to 40, and
    // no step lies beyond it because 40 was set outside a transaction.
    processor.endUndoableEdit();
    processor.undo();
    EXPECT_FALSE (processor.canUndo()) << "a second end";
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::drift)), 40.0f);
}

TEST (UndoHistory, SecondBeginJoinsTheOpenTransaction)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    processor.beginUndoableEdit ("Edit Orvane");
    harness.set (idOf (Param::spread), 60.0f);
    // A second begin joins the open transaction and keeps the first description. One end closes
    // both, so one undo reverts spread to 35 and smooth to 62.
    processor.beginUndoableEdit ("Edit Orvane Value");
    harness.set (idOf (Param::smooth), 10.0f);
    processor.endUndoableEdit();
    EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Edit Orvane");

    processor.undo();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::spread)), 35.0f);
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::smooth)), 62.0f);
}

TEST (UndoHistory, StepsKeepTheStatesTheyRecorded)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    edit (harness, idOf (Param::position), 10.0f);
    edit (harness, idOf (Param::position), 20.0f);
    // Position is now 10, and the redo step holds 20.
    processor.undo();

    // Automation outside any transaction, then the host saves its project.
    harness.set (idOf (Param::transform), 90.0f);
    // The host saves its project while transform holds an automated value that no step recorded.
    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);

    // Redo and undo bring back the recorded whole state, so transform returns to 55, its value
    // when the step was made, rather than the automated 90.
    processor.redo();
    processor.undo();
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::position)), 10.0f);
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), 55.0f);
}

// Every wheel notch is a step of two whole states. The history keeps at least the last 30 of them
// and drops the oldest beyond its memory bound, instead of keeping 30,000.
TEST (UndoHistory, TenThousandWheelNotchesStayWithinTheMemoryBound)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    constexpr int kNotches = 10000;
    // Cycles through 0 to 96, so neighbouring notches always differ and every edit is a real
    // change: for example, notch 9999 gives 9999 % 97 = 8.
    const auto valueAfter = [] (int notch) { return static_cast<float> (notch % 97); };
    for (int notch = 1; notch <= kNotches; ++notch)
        edit (harness, idOf (Param::position), valueAfter (notch));

    // This is the total size of the stored undo actions that the undo manager reports, checked
    // against the session's bound.
    const auto bytes = processor.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    EXPECT_LE (bytes, PresetSession::kUndoMemoryBytes);

    // Each of the most recent kMinimumUndoSteps steps must undo to the previous notch's value;
    // undoing notch 10000 gives valueAfter(9999) = 8.
    for (int back = 1; back <= PresetSession::kMinimumUndoSteps; ++back)
    {
        ASSERT_TRUE (processor.canUndo()) << back;
        processor.undo();
        EXPECT_FLOAT_EQ (harness.get (idOf (Param::position)), valueAfter (kNotches - back)) << back;
    }
    // Counting continues past the guaranteed minimum until the history runs out.
    int stepsKept = PresetSession::kMinimumUndoSteps;
    for (; processor.canUndo(); ++stepsKept)
        processor.undo();
    // A count below kNotches shows that the oldest steps were dropped to stay within the bound.
    EXPECT_LT (stepsKept, kNotches) << "the oldest steps were dropped";
    std::cout << "undo after " << kNotches << " notches: " << stepsKept << " steps in " << bytes
              << " bytes\n";
}
