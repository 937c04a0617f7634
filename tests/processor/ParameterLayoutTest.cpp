/*
 * Checks the parameter set three ways: kParameterTable against a hand-written copy of the design,
 * the processor's host parameters against kParameterTable, and engineParametersFrom against raw
 * values out of range. The first test pins ids, names, ranges and defaults in host order. The
 * fixture tests build one processor each and look parameters up by id to check its types, skews,
 * intervals and snapping. The last test fills a raw array with defaults, spoils one slot per case
 * and reads back only that slot's engine field.
 */
#include "processor/ParameterLayout.h"
#include "processor/OrvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Holds id, name, range and default only; kind, interval, skew and centre are compared against
// kParameterTable itself in HostSeesTheTableAsBuilt.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
};

// The parameters as designed, in host order.
constexpr ParameterRow kTable[] = {
    { "power", "Power", 0, 1, 1 },
    { "transform", "Transform", 0, 100, 55 },
    { "grainSize", "Grain Size", 8, 800, 120 },
    { "grainRate", "Grain Rate", 0.5f, 60, 14 },
    { "density", "Density", 1, 6, 2 },
    { "position", "Position", 0, 100, 12 },
    { "jitter", "Jitter", 0, 100, 8 },
    { "drift", "Drift", 0, 100, 20 },
    { "reverse", "Reverse", 0, 100, 0 },
    { "spread", "Spread", 0, 100, 35 },
    { "feedback", "Grain Feedback", 0, 85, 0 },
    { "smooth", "Smooth", 0, 100, 62 },
    { "captureLength", "Capture Length", 1, 8, 4 },
    { "rateSync", "Rate Sync", 0, 4, 0 },
    { "freeze", "Freeze", 0, 1, 0 },
    { "hpf", "HPF", 20, 5000, 20 },
    { "lpf", "LPF", 400, 20000, 20000 },
    { "motion", "Motion", 0, 100, 0 },
    { "diffuse", "Diffuse", 0, 100, 0 },
    { "space", "Space", 0, 100, 8 },
    { "spaceSize", "Space Size", 0, 100, 58 },
    { "color", "Color", 0, 100, 0 },
    { "width", "Width", 0, 200, 100 },
    { "mix", "Mix", 0, 100, 100 },
    { "output", "Output", -18, 12, 0 },
    // Not a panel control: the Settings menu's "Lock to Host Grid", last so host order stays.
    { "gridLock", "Grid Lock", 0, 1, 0 },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Each TEST_F gets a freshly built processor, so every value read is its default.
    OrvaneAudioProcessor processor;

    // Looks the id up in the processor's tree and records a test failure when it is missing.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor.getParameterTree().getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
};
} // namespace

TEST (ParameterTable, HoldsTheSpecifiedParametersInHostOrder)
{
    // Comparing sizes first keeps the index loop inside both arrays and catches an added or
    // dropped parameter.
    ASSERT_EQ (kParameterTable.size(), std::size (kTable));
    for (size_t index = 0; index < kParameterTable.size(); ++index)
    {
        const auto& row = kTable[index];
        const auto& spec = kParameterTable[index];
        SCOPED_TRACE (row.id);
        EXPECT_STREQ (spec.id, row.id);
        EXPECT_STREQ (spec.name, row.name);
        EXPECT_FLOAT_EQ (spec.start, row.start);
        EXPECT_FLOAT_EQ (spec.end, row.end);
        EXPECT_FLOAT_EQ (spec.defaultValue, row.defaultValue);
    }
}

TEST_F (ParameterLayoutTest, HostSeesTheTableAsBuilt)
{
    const auto& hostParameters = processor.getParameters();
    // Equal counts plus the index loop below mean the host sees exactly the table's parameters, in
    // the table's order.
    ASSERT_EQ (static_cast<size_t> (hostParameters.size()), kParameterTable.size());

    for (size_t index = 0; index < kParameterTable.size(); ++index)
    {
        const auto& spec = kParameterTable[index];
        // The cast gives null for a host parameter that is not ranged, which fails the test rather
        // than reading through it.
        const auto* ranged =
            dynamic_cast<juce::RangedAudioParameter*> (hostParameters[static_cast<int> (index)]);
        ASSERT_NE (ranged, nullptr);
        SCOPED_TRACE (spec.id);
        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (ranged->getParameterID(), spec.id);
        // Asking for up to 100 characters makes sure the whole name is compared, not a shortened
        // one.
        EXPECT_EQ (ranged->getName (100), spec.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FLOAT_EQ (range.start, spec.start);
        EXPECT_FLOAT_EQ (range.end, spec.end);
        EXPECT_FLOAT_EQ (range.interval, spec.interval);
        // A centre fixes the skew itself, so the table's skew is compared only for ranges set
        // without one.
        if (spec.centre <= 0.0f)
        {
            EXPECT_FLOAT_EQ (range.skew, spec.skew);
        }
        // The default is compared in real units: the normalised default is converted back through
        // the range.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), spec.defaultValue);
        EXPECT_FLOAT_EQ (processor.getParameterTree().getRawParameterValue (spec.id)->load(),
                         spec.defaultValue);

        // Exactly one of these casts may succeed, and only for a matching kind; a plain float
        // parameter must fail all three.
        const auto isToggle = dynamic_cast<const juce::AudioParameterBool*> (ranged) != nullptr;
        const auto isInteger = dynamic_cast<const juce::AudioParameterInt*> (ranged) != nullptr;
        const auto isChoice = dynamic_cast<const juce::AudioParameterChoice*> (ranged) != nullptr;
        EXPECT_EQ (isToggle, spec.kind == ParameterKind::toggle);
        EXPECT_EQ (isInteger, spec.kind == ParameterKind::integer);
        EXPECT_EQ (isChoice, spec.kind == ParameterKind::choice);
    }
}

TEST_F (ParameterLayoutTest, SkewedRangesPlaceTheirMidTravel)
{
    // With JUCE's skew, value = start + (end - start) * 0.5^(1/skew) at mid travel; for hpf (180 -
    // 20) / (5000 - 20) = 0.0321, which 0.5^(1/0.2016) matches.
    EXPECT_NEAR (parameter ("grainSize").convertFrom0to1 (0.5f), 177.7f, 0.05f);
    EXPECT_NEAR (parameter ("hpf").convertFrom0to1 (0.5f), 180.0f, 0.01f);
    EXPECT_NEAR (parameter ("lpf").convertFrom0to1 (0.5f), 5000.0f, 0.01f);
    EXPECT_NEAR (parameter ("hpf").getNormalisableRange().skew, 0.2016f, 0.0001f);
    EXPECT_NEAR (parameter ("lpf").getNormalisableRange().skew, 0.4782f, 0.0001f);
    EXPECT_FLOAT_EQ (parameter ("captureLength").getNormalisableRange().skew, 0.65f);
    EXPECT_FLOAT_EQ (parameter ("grainRate").getNormalisableRange().skew, 0.45f);
}

TEST_F (ParameterLayoutTest, FloatValuesSnapToTheirInterval)
{
    // 0.123456 across 0 to 100 is 12.3456, which the 0.01 step snaps to 12.35; the other three
    // check that both range ends come through exactly.
    EXPECT_FLOAT_EQ (parameter ("transform").convertFrom0to1 (0.123456f), 12.35f);
    EXPECT_FLOAT_EQ (parameter ("output").convertFrom0to1 (0.0f), -18.0f);
    EXPECT_FLOAT_EQ (parameter ("feedback").convertFrom0to1 (1.0f), 85.0f);
    EXPECT_FLOAT_EQ (parameter ("width").convertFrom0to1 (1.0f), 200.0f);
}

TEST_F (ParameterLayoutTest, IntAndChoiceMapLinearlyOntoWholeSteps)
{
    auto& density = parameter ("density");
    // Whole steps map linearly: 1 + 0.4 * (6 - 1) = 3, and 2 sits at (2 - 1) / 5 = 0.2.
    EXPECT_FLOAT_EQ (density.convertFrom0to1 (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (density.convertFrom0to1 (0.4f), 3.0f);
    EXPECT_FLOAT_EQ (density.convertFrom0to1 (1.0f), 6.0f);
    EXPECT_FLOAT_EQ (density.convertTo0to1 (2.0f), 0.2f);

    auto& rateSync = parameter ("rateSync");
    // Half travel over indices 0 to 4 is index 2, the "1/8" choice.
    EXPECT_FLOAT_EQ (rateSync.convertFrom0to1 (0.5f), 2.0f);
    EXPECT_FLOAT_EQ (rateSync.convertTo0to1 (4.0f), 1.0f);
    const juce::StringArray expectedChoices { "Free", "1/4", "1/8", "1/16", "1/32" };
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (rateSync).choices, expectedChoices);

    EXPECT_TRUE (dynamic_cast<juce::AudioParameterBool*> (&parameter ("power")) != nullptr);
    EXPECT_TRUE (dynamic_cast<juce::AudioParameterBool*> (&parameter ("freeze")) != nullptr);
}

TEST (EngineParameters, RawValuesAreBroughtIntoTheirRangesAndSteps)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        Param param;
        float raw;
        float expected;
    };
    // NaN goes to the bottom for grainSize and captureLength but to 0 dB, the default, for output;
    // density and rateSync round to the nearest step, and a toggle turns on from 0.5.
    const Case cases[] = {
        { Param::grainSize, 2.0f, 8.0f },    { Param::grainSize, nan, 8.0f },
        { Param::grainRate, 500.0f, 60.0f }, { Param::captureLength, 20.0f, 8.0f },
        { Param::captureLength, nan, 1.0f }, { Param::hpf, 5.0f, 20.0f },
        { Param::hpf, 9000.0f, 5000.0f },    { Param::lpf, 100.0f, 400.0f },
        { Param::lpf, 50000.0f, 20000.0f },  { Param::feedback, 100.0f, 85.0f },
        { Param::width, infinity, 200.0f },  { Param::output, -infinity, -18.0f },
        { Param::output, nan, 0.0f },        { Param::density, 0.0f, 1.0f },
        { Param::density, 3.6f, 4.0f },      { Param::density, 9.0f, 6.0f },
        { Param::rateSync, 7.0f, 4.0f },     { Param::rateSync, 2.4f, 2.0f },
        { Param::power, 0.4f, 0.0f },        { Param::freeze, 0.5f, 1.0f },
    };
    for (const auto& c : cases)
    {
        // Every slot starts at its default so only the case's parameter is out of place; indexing
        // by spec.param needs each Param value below kParameterCount.
        std::array<float, kParameterCount> raw {};
        for (const auto& spec : kParameterTable)
            raw[static_cast<size_t> (spec.param)] = spec.defaultValue;
        raw[static_cast<size_t> (c.param)] = c.raw;

        const auto engine = engineParametersFrom (raw);
        const std::pair<Param, float> read[] = {
            { Param::grainSize, engine.grains.grainSize },
            { Param::grainRate, engine.grains.grainRate },
            { Param::captureLength, engine.grains.captureLength },
            { Param::hpf, engine.hpf },
            { Param::lpf, engine.lpf },
            { Param::feedback, engine.feedback },
            { Param::width, engine.width },
            { Param::output, engine.output },
            { Param::density, static_cast<float> (engine.grains.density) },
            { Param::rateSync, static_cast<float> (engine.grains.rateSync) },
            { Param::power, engine.power ? 1.0f : 0.0f },
            { Param::freeze, engine.freeze ? 1.0f : 0.0f },
        };
        for (const auto& [param, value] : read)
        {
            // Only the field of the spoiled parameter is checked; the others merely read their
            // defaults.
            if (param == c.param)
            {
                EXPECT_FLOAT_EQ (value, c.expected) << idOf (c.param) << " from " << c.raw;
            }
        }
    }
}
