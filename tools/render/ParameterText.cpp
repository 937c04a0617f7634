/*
 * Converts between command-line text and parameter values in plain units. Each function branches
 * on the parameter's concrete type in the same order: switch, then choice, then anything else as a
 * numeric range. Switches and choices therefore never reach the numeric checks. The range and unit
 * texts double as parts of parsePlainValue's error messages. unitOf looks the unit up in the
 * parameter table by ID.
 */
#include "ParameterText.h"

#include "processor/ParameterLayout.h"

#include <cmath>

namespace
{
bool isNumber (const juce::String& text)
{
    // A loose filter on characters only; getFloatValue and the later range check decide whether
    // the text is a usable value.
    return text.trim().isNotEmpty() && text.trim().containsOnly ("0123456789+-.eE");
}

juce::String formatPlain (float value)
{
    // Whole values print without decimals and others with two, e.g. 100 as "100" and 0.5 as
    // "0.50".
    return juce::String (value, std::abs (value - std::round (value)) < 1.0e-6f ? 0 : 2);
}

juce::String describeRangeWithUnit (const juce::RangedAudioParameter& parameter)
{
    const auto unit = unitOf (parameter);
    return describeRange (parameter) + (unit.isEmpty() ? "" : " " + unit);
}
} // namespace

std::optional<float> parsePlainValue (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                      juce::String& error)
{
    const auto trimmed = text.trim();
    const auto& range = parameter.getNormalisableRange();

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        // Switch words are case-insensitive because the text is lowercased first.
        const auto lower = trimmed.toLowerCase();
        if (lower == "on" || lower == "true" || lower == "1")
            return 1.0f;
        if (lower == "off" || lower == "false" || lower == "0")
            return 0.0f;
        error = "expects on or off";
        return std::nullopt;
    }

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // A label must match as listed. Otherwise a plain index such as "1" is accepted when it is
        // below the number of choices. Requiring digits only means the index is never negative.
        const auto index = choice->choices.indexOf (trimmed);
        if (index >= 0)
            return static_cast<float> (index);
        if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty() &&
            trimmed.getIntValue() < choice->choices.size())
            return static_cast<float> (trimmed.getIntValue());
        error = "expects one of " + describeRange (parameter);
        return std::nullopt;
    }

    if (! isNumber (trimmed))
    {
        error = "expects a number from " + describeRangeWithUnit (parameter);
        return std::nullopt;
    }

    const auto value = trimmed.getFloatValue();
    // Both ends of the range are allowed; NaN and infinity are rejected.
    if (! std::isfinite (value) || value < range.start || value > range.end)
    {
        error = "must be within " + describeRangeWithUnit (parameter);
        return std::nullopt;
    }
    // Integer parameters also need a whole value, so 3.5 is refused even when it lies inside the
    // range.
    if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr && value != std::round (value))
    {
        error = "expects a whole number from " + describeRangeWithUnit (parameter);
        return std::nullopt;
    }
    return value;
}

juce::String describeRange (const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "off, on";
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices.joinIntoString (", ");

    const auto& range = parameter.getNormalisableRange();
    return formatPlain (range.start) + " to " + formatPlain (range.end);
}

juce::String describeDefault (const juce::RangedAudioParameter& parameter)
{
    // getDefaultValue is normalised to 0..1, so it is converted to plain units first. Switches
    // then split at 0.5, and choices round to the nearest index.
    const auto plain = parameter.convertFrom0to1 (parameter.getDefaultValue());
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return plain >= 0.5f ? "on" : "off";
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices[juce::roundToInt (plain)];
    return formatPlain (plain);
}

juce::String unitOf (const juce::RangedAudioParameter& parameter)
{
    // Parameters missing from the table have no unit.
    const auto* spec = findParameterSpec (parameter.getParameterID());
    return spec != nullptr ? unitSymbol (spec->unit) : juce::String();
}
