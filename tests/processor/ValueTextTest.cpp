/*
 * Tests the text shown for parameter values and the parsing of typed text. formatValueText is
 * checked against exact strings and readTypedValue against values clamped to each range, or an
 * empty optional when no number can be read. The last test checks that the host parameters'
 * getText and getValueForText agree with these functions. It runs every entry of kParameterTable
 * through five normalised positions and requires each shown text to read back to a value showing
 * the same text.
 */
#include "processor/ValueText.h"
#include "processor/OrvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One display case: a plain value in the parameter's own units and the exact text it must show.
struct Shown
{
    Param param;
    float value;
    const char* text;
};

// The designed formats, one or more cases per rule.
constexpr Shown kShown[] = {
    { Param::grainSize, 85.26f, "85.3 ms" },
    { Param::grainSize, 120.0f, "120 ms" },
    { Param::grainSize, 123.45f, "123.45 ms" },
    { Param::grainRate, 2.5f, "2.50 Hz" },
    { Param::grainRate, 14.0f, "14.0 Hz" },
    { Param::hpf, 180.0f, "180 Hz" },
    { Param::hpf, 1250.0f, "1.25 kHz" },
    { Param::lpf, 12000.0f, "12.0 kHz" },
    { Param::lpf, 999.5f, "999.5 Hz" },
    { Param::output, -3.0f, "-3.0 dB" },
    { Param::captureLength, 4.0f, "4.0 s" },
    { Param::mix, 7.5f, "7.5%" },
    { Param::mix, 50.0f, "50%" },
    { Param::transform, 45.67f, "45.67%" },
    { Param::width, 5.0f, "5%" },
    { Param::density, 4.0f, "4" },
    { Param::density, 2.5f, "2" },
    { Param::power, 1.0f, "On" },
    { Param::freeze, 0.0f, "Off" },
    { Param::rateSync, 2.0f, "1/8" },
};

struct Typed
{
    Param param;
    const char* text;
    // nullopt marks text that must be rejected rather than read.
    std::optional<float> value;
};

// Covers optional units, kilohertz suffixes in any letter case, clamping to the range (1e9 ms to
// 800, -1e300 dB to -18), density truncated rather than rounded (2.7 to 2), switch and division
// names, and a unit placed before the number being rejected.
constexpr Typed kTyped[] = {
    { Param::grainSize, "250 ms", 250.0f },
    { Param::grainSize, "  250", 250.0f },
    { Param::hpf, "2.5 kHz", 2500.0f },
    { Param::lpf, "2.5k", 2500.0f },
    { Param::lpf, "2.5K", 2500.0f },
    { Param::lpf, "2.5 KHz", 2500.0f },
    { Param::lpf, "2.5 KHZ", 2500.0f },
    { Param::hpf, "1.2khz", 1200.0f },
    { Param::hpf, "2.5", 20.0f },       // hertz, raised to the range's start
    { Param::grainRate, "2.5k", 2.5f }, // only the filter frequencies read kilohertz
    { Param::output, "-3 dB", -3.0f },
    { Param::mix, "50%", 50.0f },
    { Param::mix, "abc", std::nullopt },
    { Param::mix, "", std::nullopt },
    { Param::output, "dB -3", std::nullopt },
    { Param::grainSize, "1e9", 800.0f },
    { Param::output, "-1e300", -18.0f },
    { Param::density, "2.7", 2.0f },
    { Param::power, "off", 0.0f },
    { Param::freeze, "On", 1.0f },
    { Param::rateSync, "1/16", 3.0f },
    { Param::rateSync, "9", 4.0f },
};

juce::RangedAudioParameter& parameterOf (OrvaneAudioProcessor& processor, const ParameterSpec& spec)
{
    // Dereferenced without a check, so every id in kParameterTable must exist in the processor's
    // tree.
    return *processor.getParameterTree().getParameter (spec.id);
}
} // namespace

TEST (ValueText, ShowsEachParameterInItsFormat)
{
    for (const auto& shown : kShown)
    {
        SCOPED_TRACE (shown.text);
        // The match is exact, including spacing, unit and number of decimals.
        EXPECT_EQ (formatValueText (specOf (shown.param), shown.value), shown.text);
    }
}

TEST (ValueText, ReadsTypedTextClampedToTheRange)
{
    for (const auto& typed : kTyped)
    {
        SCOPED_TRACE (typed.text);
        EXPECT_EQ (readTypedValue (specOf (typed.param), typed.text), typed.value);
    }
}

// Hosts show and read parameters through the same functions. A shown value reads back to a value
// that shows the same, and text without a number leaves the value where it was.
TEST (ValueText, ParametersShowAndReadTheirText)
{
    OrvaneAudioProcessor processor;
    for (const auto& spec : kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        auto& parameter = parameterOf (processor, spec);
        for (const auto normalised : { 0.0f, 0.3f, 0.5f, 0.7f, 1.0f })
        {
            // 100 is the maximum text length, enough for every format here.
            const auto text = parameter.getText (normalised, 100);
            EXPECT_EQ (text, formatValueText (spec, parameter.convertFrom0to1 (normalised)));
            // The read-back value need not equal the original, only show the same text, so display
            // rounding is allowed.
            EXPECT_EQ (parameter.getText (parameter.getValueForText (text), 100), text);
        }

        parameter.setValueNotifyingHost (0.3f);
        // Unreadable text maps to the current value, here 0.3, so typing garbage in a host leaves
        // the parameter unchanged.
        EXPECT_FLOAT_EQ (parameter.getValueForText ("abc"), parameter.getValue());
    }
}
