// Restoring a state, loading a preset, undo and redo stop the grains and clear the effect tails
// but never throw away the captured audio; recording an undo step changes nothing at all.

#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const auto kNoise = [] (int channel, long long i) { return 0.5f * noiseAt (channel, i); };

class EngineResetTest : public ::testing::Test
{
protected:
    EngineResetTest()
    {
        harness.run (100, kNoise);
        harness.set (idOf (Param::freeze), 1.0f);
        harness.run (10, kNoise);
        capturedBefore = harness.processor.getCapturedSamples();
    }

    void expectCaptureKeptAndGrainsStopped (const char* what)
    {
        EXPECT_EQ (harness.processor.getCapturedSamples(), capturedBefore) << what;
        EXPECT_EQ (harness.processor.getActiveGrainCount(), 0) << what;
    }

    ProcessorHarness harness;
    int capturedBefore = 0;
};
} // namespace

TEST_F (EngineResetTest, HostRestoreWhileFrozenKeepsTheFrozenCapture)
{
    ASSERT_GT (harness.processor.getActiveGrainCount(), 0);
    restoreHostBytes (harness.processor, hostBytes (harness.processor.getStateTree()));
    expectCaptureKeptAndGrainsStopped ("restore");

    harness.run (10, kNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), capturedBefore) << "still frozen after the restore";
}

TEST_F (EngineResetTest, FactoryPresetSwitchesFreezeOffButKeepsTheCapture)
{
    harness.processor.loadFactoryPreset ("Deep Space");
    expectCaptureKeptAndGrainsStopped ("factory preset");
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::freeze)), 0.0f);

    harness.run (1, kNoise);
    EXPECT_EQ (harness.processor.getCapturedSamples(), capturedBefore + 512) << "writing resumes";
}

TEST_F (EngineResetTest, RecordingAStepResetsNothingButUndoAndRedoDo)
{
    ASSERT_GT (harness.processor.getActiveGrainCount(), 0);
    const auto grainsBefore = harness.processor.getActiveGrainCount();
    harness.processor.beginUndoableEdit ("Edit Orvane");
    harness.set (idOf (Param::mix), 40.0f);
    harness.processor.endUndoableEdit();
    ASSERT_TRUE (harness.processor.canUndo());
    EXPECT_EQ (harness.processor.getActiveGrainCount(), grainsBefore);

    harness.processor.undo();
    expectCaptureKeptAndGrainsStopped ("undo");

    harness.run (2, kNoise);
    ASSERT_GT (harness.processor.getActiveGrainCount(), 0);
    harness.processor.redo();
    expectCaptureKeptAndGrainsStopped ("redo");
}
