/*
 * Checks the factory presets against the table below. The menu must list the names of kExpected in
 * table order. Loading any preset from deliberately unusual settings must set the 22 compared
 * parameters to its row, keep power and output as they were, turn freeze off, and record one undo
 * step labelled "Factory Preset". Reloading the same preset must add no second step. Names that
 * differ only in letter case, have a trailing space, or are unknown or empty must be refused
 * without touching the state or the undo history. Each test or row builds its own
 * ProcessorHarness, so no state carries over between them.
 */
#include "product/ParameterTable.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
// One row of kExpected. Aggregate initialisation fills the fields by position, so the field order
// must match the table's columns: the name, then the 22 values in the order expectPresetValues
// compares them.
struct ExpectedPreset
{
    const char* name;
    // Values are plain parameter values as harness.get returns them, such as 18500 for lpf in the
    // first row, so they compare without any conversion.
    float transform, grainSize, grainRate, density, position, jitter, drift, reverse, spread, feedback,
        smooth;
    float captureLength, rateSync, width, hpf, lpf, motion, diffuse, space, spaceSize, color, mix;
};

// clang-format off
constexpr ExpectedPreset kExpected[] = {
    { "Gentle Drift",    22, 190, 10, 2,  5,  3, 14,  0,  24,  0, 86,   4, 0, 105,  20, 18500,  8,  5,  4, 42,  2, 100 },
    { "Soft Drift",      34, 165, 12, 2,  8,  5, 24,  0,  34,  0, 82,   4, 0, 112,  20, 16500, 14, 10,  8, 48,  5, 100 },
    { "Subtle Bloom",    40, 260,  9, 2, 10,  8, 18,  0,  42,  4, 92,   5, 0, 118,  25, 14500, 10, 24, 18, 62,  6, 100 },
    { "Slow Orbit",      46, 330,  6, 3, 14, 10, 34,  0,  56,  4, 94,   6, 0, 130,  28, 15000, 24, 18, 12, 56,  4, 100 },
    { "Grain Cloud",     62, 270, 16, 4, 24, 26, 34,  5,  68,  8, 90, 5.5f, 0, 140,  30, 12000, 22, 38, 26, 70,  8, 100 },
    { "Tape Bloom",      56, 320, 10, 3, 16, 10, 28,  2,  52, 12, 94,   5, 0, 122,  35,  7800, 22, 30, 26, 68, 38, 100 },
    { "Reverse Glass",   68, 190, 15, 3, 20, 20, 24, 38,  76,  4, 84,   4, 0, 148,  25, 14000, 14, 26, 30, 76,  3, 100 },
    { "Wide Scatter",    72, 120, 22, 4, 48, 48, 44, 14,  88,  2, 70,   6, 0, 168,  45, 15500, 28, 18, 14, 56,  2, 100 },
    { "Diffuse Haze",    66, 300, 11, 4, 28, 24, 38,  6,  72,  8, 96,   6, 0, 150,  35, 10500, 18, 72, 30, 72,  6, 100 },
    { "Pulse Dust",      62,  92, 12, 3, 20, 20, 34,  8,  62,  0, 72,   3, 3, 132,  55,  9800,  8, 12,  8, 46, 12, 100 },
    { "Frosted Motion",  74, 145, 18, 4, 36, 38, 52, 16,  80,  6, 78,   5, 2, 158,  70, 12500, 52, 34, 20, 62,  4, 100 },
    { "Deep Space",      82, 420,  8, 4, 38, 34, 54, 12,  86, 12, 98,   8, 0, 176,  28,  6200, 34, 66, 68, 92, 12, 100 },
    { "Fractured Air",   92,  58, 28, 5, 70, 72, 62, 34,  92,  8, 50,   7, 0, 170,  90,  7600, 36, 30, 28, 68, 18, 100 },
    { "Event Horizon",  100,  46, 34, 6, 82, 88, 78, 52, 100, 18, 42,   8, 0, 190, 120,  5200, 46, 74, 58, 88, 22, 100 },
};
// clang-format on

void expectPresetValues (ProcessorHarness& harness, const ExpectedPreset& e)
{
    // Pairing each id with its expected field lets one loop check all 22 parameters, and each
    // failure names the id that differed.
    const std::pair<const char*, float> expected[] = {
        { idOf (Param::transform), e.transform },
        { idOf (Param::grainSize), e.grainSize },
        { idOf (Param::grainRate), e.grainRate },
        { idOf (Param::density), e.density },
        { idOf (Param::position), e.position },
        { idOf (Param::jitter), e.jitter },
        { idOf (Param::drift), e.drift },
        { idOf (Param::reverse), e.reverse },
        { idOf (Param::spread), e.spread },
        { idOf (Param::feedback), e.feedback },
        { idOf (Param::smooth), e.smooth },
        { idOf (Param::captureLength), e.captureLength },
        { idOf (Param::rateSync), e.rateSync },
        { idOf (Param::width), e.width },
        { idOf (Param::hpf), e.hpf },
        { idOf (Param::lpf), e.lpf },
        { idOf (Param::motion), e.motion },
        { idOf (Param::diffuse), e.diffuse },
        { idOf (Param::space), e.space },
        { idOf (Param::spaceSize), e.spaceSize },
        { idOf (Param::color), e.color },
        { idOf (Param::mix), e.mix },
    };
    // EXPECT_NEAR does not stop the loop, so one failing load reports every wrong parameter at
    // once; the 0.005 margin covers float rounding only.
    for (const auto& [parameterId, value] : expected)
        EXPECT_NEAR (harness.get (parameterId), value, 0.005f) << parameterId;
}

// Settings that no factory preset has, so that every value has to change.
void setUnusualValues (ProcessorHarness& harness)
{
    // Each parameter in kParameterTable is set to 1.0 first; the three lines after it then
    // override the parameters whose treatment by a load the tests check separately.
    for (const auto& spec : kParameterTable)
        harness.set (spec.id, 1.0f);
    // Power 0 and output -6 must survive every preset load unchanged, while freeze on must be
    // switched off by it.
    harness.set (idOf (Param::power), 0.0f);
    harness.set (idOf (Param::output), -6.0f);
    harness.set (idOf (Param::freeze), 1.0f);
}
} // namespace

// Adding, removing or reordering a preset means changing kExpected at the same menu position, or
// this comparison fails.
TEST (FactoryPresets, NamesInMenuOrder)
{
    ProcessorHarness harness;
    juce::StringArray expected;
    for (const auto& preset : kExpected)
        expected.add (preset.name);
    EXPECT_EQ (harness.processor.getFactoryPresetNames(), expected);
}

TEST (FactoryPresets, EachPresetSetsItsValuesKeepsPowerAndOutputAndStopsFreeze)
{
    for (const auto& preset : kExpected)
    {
        // Tags every failure inside this iteration with the preset's name, since all rows share
        // one test.
        SCOPED_TRACE (preset.name);
        ProcessorHarness harness;
        setUnusualValues (harness);
        EXPECT_TRUE (harness.processor.loadFactoryPreset (preset.name));

        expectPresetValues (harness, preset);
        EXPECT_EQ (harness.get (idOf (Param::freeze)), 0.0f);
        EXPECT_EQ (harness.get (idOf (Param::power)), 0.0f);
        EXPECT_FLOAT_EQ (harness.get (idOf (Param::output)), -6.0f);
        EXPECT_EQ (harness.processor.getPresetDisplayName(), preset.name);
        EXPECT_FALSE (harness.processor.isCurrentPresetUser());
        // The label shows the load went onto the undo history as a step of its own.
        EXPECT_EQ (harness.processor.getUndoManager().getUndoDescription(), "Factory Preset");
    }
}

// After two loads of the same preset, one undo leaves nothing to undo, so the second load recorded
// no step. The undo returns to the fresh harness: the "Presets" label and transform back at 55,
// which this test expects of a new processor.
TEST (FactoryPresets, ReloadingTheSamePresetRecordsNoSecondStep)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    processor.loadFactoryPreset ("Deep Space");
    processor.loadFactoryPreset ("Deep Space");
    processor.undo();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getPresetDisplayName(), "Presets");
    EXPECT_FLOAT_EQ (harness.get (idOf (Param::transform)), 55.0f);
}

TEST (FactoryPresets, OtherNamesAreRefusedAndChangeNothing)
{
    // Each name is close to a real one but not equal to it, so the lookup must match exactly; the
    // empty string must be refused like any unknown name.
    for (const auto* name : { "deep space", "EVENT HORIZON", "Soft Drift ", "Unknown", "" })
    {
        SCOPED_TRACE (name);
        ProcessorHarness harness;
        setUnusualValues (harness);
        // A current user preset is set so the comparison below also covers the preset tracking the
        // state tree holds, not only the parameters.
        harness.processor.setCurrentPreset ("Mine", true, true);
        const auto before = harness.processor.getStateTree();
        EXPECT_FALSE (harness.processor.loadFactoryPreset (name));
        // isEquivalentTo compares the whole tree, so a refused load may change no parameter and no
        // tracking property.
        EXPECT_TRUE (harness.processor.getStateTree().isEquivalentTo (before));
        EXPECT_FALSE (harness.processor.canUndo());
    }
}
