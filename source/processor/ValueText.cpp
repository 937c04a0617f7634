/*
 * Turns a parameter's plain value into display text, and reads typed text back into a plain value,
 * both steered by the spec's kind and unit. formatValueText branches on kind. Continuous values
 * get their digits from numberText and their unit from unitSuffix, and the filter frequencies
 * switch to kilohertz from 1000. readTypedValue reads text through leadingNumber, readToggle or
 * readChoice, then clamps the result to the spec's range.
 */
#include "processor/ValueText.h"

#include "processor/ParameterLayout.h"

namespace
{
juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

// Up to six significant digits, no trailing zeros, no point for whole numbers.
juce::String plain (double value)
{
    return juce::String (value);
}

juce::String numberText (const ParameterSpec& spec, double value)
{
    switch (spec.param)
    {
        case Param::grainSize:
            // Below 100 a grain size keeps one decimal, so 45.3 gives "45.3"; from 100 up it
            // prints plain, so 120 gives "120".
            return value < 100.0 ? fixed (value, 1) : plain (value);
        case Param::grainRate:
            // 2.5 gives "2.50" and 14 gives "14.0".
            return fixed (value, value < 10.0 ? 2 : 1);
        case Param::captureLength:
        case Param::output:
            return fixed (value, 1);
        case Param::width:
            return plain (value);
        default:
            // Percentages and the remaining continuous values: 8 gives "8.0" and 55 gives "55".
            return value < 10.0 ? fixed (value, 1) : plain (value);
    }
}

bool isFilterFrequency (const ParameterSpec& spec)
{
    return spec.param == Param::hpf || spec.param == Param::lpf;
}

juce::String unitSuffix (ParameterUnit unit)
{
    if (unit == ParameterUnit::none)
        return {};
    // A percent sign follows the number directly ("55%"); any other unit follows after a space
    // ("120 ms").
    return unit == ParameterUnit::percent ? juce::String ("%") : " " + unitSymbol (unit);
}

// The number a text starts with, after any space: a sign, digits with an optional point and, unless
// only whole numbers are wanted, an exponent.
std::optional<double> leadingNumber (const juce::String& text, bool wholeNumber)
{
    const auto trimmed = text.trimStart();
    auto end = trimmed.getCharPointer();
    const auto start = end;
    const auto skipDigits = [&end]
    {
        auto count = 0;
        // Returns how many digits were passed, so the caller can tell whether any number was
        // found.
        for (; juce::CharacterFunctions::isDigit (*end); ++end)
            ++count;
        return count;
    };

    if (*end == '+' || *end == '-')
        ++end;
    auto digits = skipDigits();
    if (! wholeNumber && *end == '.')
    {
        ++end;
        digits += skipDigits();
    }
    // A lone sign or point, such as "-" or ".", is no number; ".5" counts one digit and reads 0.5.
    if (digits == 0)
        return std::nullopt;

    if (! wholeNumber && (*end == 'e' || *end == 'E'))
    {
        auto exponent = end + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        // The exponent is taken only when a digit follows it, so "1e" reads 1 and "2.5e3 Hz" reads
        // 2500.
        if (juce::CharacterFunctions::isDigit (*exponent))
        {
            end = exponent;
            skipDigits();
        }
    }
    // Only the scanned span is converted, so trailing unit text never reaches the parser.
    return juce::String (start, end).getDoubleValue();
}

std::optional<double> readChoice (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Labels must match exactly after trimming, so "1/8" gives 2; any other text is read as a
    // whole number, so "3" gives 3.
    for (size_t index = 0; index < kRateSyncChoices.size(); ++index)
        if (trimmed == kRateSyncChoices[index])
            return static_cast<double> (index);
    return leadingNumber (text, true);
}

std::optional<double> readToggle (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.equalsIgnoreCase ("on"))
        return 1.0;
    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0;
    if (const auto number = leadingNumber (text, false))
        return *number >= 0.5 ? 1.0 : 0.0;
    return std::nullopt;
}
} // namespace

juce::String formatValueText (const ParameterSpec& spec, float value)
{
    switch (spec.kind)
    {
        case ParameterKind::toggle:
            return value >= 0.5f ? "On" : "Off";
        case ParameterKind::choice:
            // Clamping the rounded index to 0..4 gives every value a label.
            return kRateSyncChoices[static_cast<size_t> (
                juce::jlimit (0, static_cast<int> (kRateSyncChoices.size()) - 1, juce::roundToInt (value)))];
        case ParameterKind::integer:
            return juce::String (juce::roundToInt (value));
        case ParameterKind::continuous:
            break;
    }

    const auto plainValue = static_cast<double> (value);
    // 1250 Hz gives "1.25 kHz", and 12000 gives "12.0 kHz".
    if (isFilterFrequency (spec) && plainValue >= 1000.0)
        return fixed (plainValue / 1000.0, plainValue < 10000.0 ? 2 : 1) + " k" + unitSymbol (spec.unit);
    return numberText (spec, plainValue) + unitSuffix (spec.unit);
}

std::optional<float> readTypedValue (const ParameterSpec& spec, const juce::String& text)
{
    std::optional<double> value;
    switch (spec.kind)
    {
        case ParameterKind::toggle:
            value = readToggle (text);
            break;
        case ParameterKind::choice:
            value = readChoice (text);
            break;
        case ParameterKind::integer:
            // Only whole digits are read, so "3.7" gives 3.
            value = leadingNumber (text, true);
            break;
        case ParameterKind::continuous:
            value = leadingNumber (text, false);
            // "2.5k", "2.5K", "2.5 kHz" and "2.5 KHZ" all mean kilohertz.
            if (value && isFilterFrequency (spec) && text.containsIgnoreCase ("k"))
                *value *= 1000.0;
            break;
    }

    // If no number leads the text, the result is nullopt. Otherwise the value is clamped: "99999"
    // typed for lpf gives 20000, and "2.5k" for hpf gives 2500.
    if (! value)
        return std::nullopt;
    // Clamped before narrowing: a typed number can lie far beyond what a float holds.
    return static_cast<float> (
        juce::jlimit (static_cast<double> (spec.start), static_cast<double> (spec.end), *value));
}
