// Restoring a state, loading a preset, undo and redo stop the grains and clear the effect tails
// but never throw away the captured audio; recording an undo step changes nothing at all. The reset
// belongs to the first block that runs on the new values, once the processed signal has faded out.

#include "dsp/ResetFade.h"
#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const auto kNoise = [] (int channel, long long i) { return 0.5f * noiseAt (channel, i); };
const auto kResetDelay = static_cast<int> (ResetFade::kFadeSeconds * 48000.0);

class EngineResetTest : public ::testing::Test
{
protected:
    // Long, single grains started 60 times a second: a dozen or more overlap, while a reset leaves only
    // the burst of the next block's first sample.
    EngineResetTest()
    {
        harness.set (idOf (Param::density), 1.0f);
        harness.set (idOf (Param::grainSize), 800.0f);
        harness.set (idOf (Param::grainRate), 60.0f);
        harness.run (100, kNoise);
        harness.set (idOf (Param::freeze), 1.0f);
        harness.run (10, kNoise);
        capturedBefore = harness.processor.getCapturedSamples();
    }

    // Runs past the fade-out and one sample on: the capture holds that sample only if freeze is off.
    void expectCaptureKeptAndGrainsStopped (const char* what)
    {
        harness.process (kResetDelay + 1, kNoise);
        const auto frozen = harness.get (idOf (Param::freeze)) >= 0.5f;
        EXPECT_EQ (harness.processor.getCapturedSamples(), capturedBefore + (frozen ? 0 : kResetDelay + 1))
            << what;
        EXPECT_LE (harness.processor.getActiveGrainCount(),
                   static_cast<int> (harness.get (idOf (Param::density))))
            << what;
    }

    ProcessorHarness harness;
    int capturedBefore = 0;
};
} // namespace

TEST_F (EngineResetTest, HostRestoreWhileFrozenKeepsTheFrozenCapture)
{
    ASSERT_GT (harness.processor.getActiveGrainCount(), 10);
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
    EXPECT_EQ (harness.processor.getCapturedSamples(), capturedBefore + kResetDelay + 1 + 512)
        << "writing resumes";
}

TEST_F (EngineResetTest, RecordingAStepResetsNothingButUndoAndRedoDo)
{
    const auto grainsBefore = harness.processor.getActiveGrainCount();
    ASSERT_GT (grainsBefore, 10);
    harness.processor.beginUndoableEdit ("Edit Orvane");
    harness.set (idOf (Param::mix), 40.0f);
    harness.processor.endUndoableEdit();
    ASSERT_TRUE (harness.processor.canUndo());
    harness.process (1, kNoise);
    EXPECT_GE (harness.processor.getActiveGrainCount(), grainsBefore - 1) << "recording a step";

    harness.processor.undo();
    expectCaptureKeptAndGrainsStopped ("undo");

    harness.run (20, kNoise);
    ASSERT_GT (harness.processor.getActiveGrainCount(), 10);
    harness.processor.redo();
    expectCaptureKeptAndGrainsStopped ("redo");
}
