/*
 * Builds the host's parameter objects from kParameterTable and turns raw parameter values back
 * into the engine's settings. createParameterLayout makes one parameter per table row. It picks
 * the framework class by the row's kind and wraps it in TableParameter, which formats and parses
 * text through that row. engineParametersFrom reads an array indexed by Param and clamps each
 * value into its row's range. It converts toggles and whole-number settings, so the engine never
 * sees a value outside the table. findParameterSpec and unitSymbol let other code look rows and
 * units up.
 */
#include "processor/ParameterLayout.h"

#include "processor/ValueText.h"

namespace
{
constexpr int kParameterVersion = 1;

// A parameter of the table that hosts show with its unit and step through when it has steps. Typed
// text that holds no number leaves the value as it is.
template <typename FrameworkParameter>
class TableParameter final : public FrameworkParameter
{
public:
    template <typename... Arguments>
    explicit TableParameter (const ParameterSpec& specToUse, Arguments&&... arguments)
        : FrameworkParameter (std::forward<Arguments> (arguments)...)
        , spec (specToUse)
    {
    }

    juce::String getText (float normalisedValue, int maximumLength) const override
    {
        // The text shows the plain value, not the 0 to 1 one, cut to the host's maximumLength
        // characters.
        return formatValueText (spec, this->convertFrom0to1 (normalisedValue)).substring (0, maximumLength);
    }

    float getValueForText (const juce::String& text) const override
    {
        const auto typed = readTypedValue (spec, text);
        // The framework's own parameter classes keep getValue private.
        return typed ? this->convertTo0to1 (*typed)
                     : static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
    }

    bool isDiscrete() const override { return spec.kind != ParameterKind::continuous; }

private:
    // Held by reference, so the row must outlive the parameter; rows of the namespace-scope
    // kParameterTable, which createParameterLayout passes, last for the whole program.
    const ParameterSpec& spec;
};

juce::NormalisableRange<float> rangeOf (const ParameterSpec& spec)
{
    juce::NormalisableRange<float> range (spec.start, spec.end, spec.interval, spec.skew);
    // Computed here, in single precision, like every build of the layout before it.
    if (spec.centre > 0.0f)
        range.setSkewForCentre (spec.centre);
    return range;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, kParameterVersion };
    switch (spec.kind)
    {
        case ParameterKind::toggle:
            return std::make_unique<TableParameter<juce::AudioParameterBool>> (spec, id, spec.name,
                                                                               spec.defaultValue >= 0.5f);
        case ParameterKind::integer:
            // The casts truncate toward zero, so a table value of 2.9 would become 2.
            return std::make_unique<TableParameter<juce::AudioParameterInt>> (
                spec, id, spec.name, static_cast<int> (spec.start), static_cast<int> (spec.end),
                static_cast<int> (spec.defaultValue));
        case ParameterKind::choice:
        {
            juce::StringArray choices;
            // Every choice row gets this same list, and its defaultValue is taken as an index into
            // it.
            for (const auto* choice : kRateSyncChoices)
                choices.add (choice);
            return std::make_unique<TableParameter<juce::AudioParameterChoice>> (
                spec, id, spec.name, choices, static_cast<int> (spec.defaultValue));
        }
        case ParameterKind::continuous:
            // Continuous rows leave the switch; with the return after it, a kind that no case
            // names also gets a float parameter.
            break;
    }
    return std::make_unique<TableParameter<juce::AudioParameterFloat>> (spec, id, spec.name, rangeOf (spec),
                                                                        spec.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Parameters are added in table order, and that order is the one hosts list them in.
    for (const auto& spec : kParameterTable)
        layout.add (createParameter (spec));
    return layout;
}

// A linear search over the table; an ID that no row has gives null.
const ParameterSpec* findParameterSpec (const juce::String& parameterId)
{
    for (const auto& spec : kParameterTable)
        if (parameterId == spec.id)
            return &spec;
    return nullptr;
}

juce::String unitSymbol (ParameterUnit unit)
{
    // The none unit and any kind not named here give an empty string, so callers can append the
    // result as it is.
    switch (unit)
    {
        case ParameterUnit::percent:
            return "%";
        case ParameterUnit::milliseconds:
            return "ms";
        case ParameterUnit::hertz:
            return "Hz";
        case ParameterUnit::seconds:
            return "s";
        case ParameterUnit::decibels:
            return "dB";
        case ParameterUnit::none:
            break;
    }
    return {};
}

EngineParameters engineParametersFrom (const std::array<float, kParameterCount>& raw) noexcept
{
    const auto plain = [&raw] (Param param)
    {
        const auto& spec = specOf (param);
        const auto value = raw[static_cast<size_t> (param)];
        // A NaN becomes 0 before clamping and so lands on the nearer bound: for a row from 20 to
        // 20000, a NaN gives 20.
        return juce::jlimit (spec.start, spec.end, std::isnan (value) ? 0.0f : value);
    };
    // A toggle counts as on from 0.5 up, so a value of exactly 0.5 is on.
    const auto isOn = [&plain] (Param param) { return plain (param) >= 0.5f; };
    // Whole-number settings round half away from zero after clamping: a stored 2.5 gives 3.
    const auto whole = [&plain] (Param param) { return static_cast<int> (std::lround (plain (param))); };

    EngineParameters engine;
    engine.power = isOn (Param::power);
    engine.transform = plain (Param::transform);
    engine.grains.grainSize = plain (Param::grainSize);
    engine.grains.grainRate = plain (Param::grainRate);
    engine.grains.rateSync = whole (Param::rateSync);
    engine.grains.density = whole (Param::density);
    engine.grains.captureLength = plain (Param::captureLength);
    engine.grains.position = plain (Param::position);
    engine.grains.jitter = plain (Param::jitter);
    engine.grains.drift = plain (Param::drift);
    engine.grains.reverse = plain (Param::reverse);
    engine.grains.spread = plain (Param::spread);
    engine.grains.smooth = plain (Param::smooth);
    engine.feedback = plain (Param::feedback);
    engine.freeze = isOn (Param::freeze);
    engine.hpf = plain (Param::hpf);
    engine.lpf = plain (Param::lpf);
    engine.motion = plain (Param::motion);
    engine.diffuse = plain (Param::diffuse);
    engine.space = plain (Param::space);
    engine.spaceSize = plain (Param::spaceSize);
    engine.color = plain (Param::color);
    engine.width = plain (Param::width);
    engine.mix = plain (Param::mix);
    engine.output = plain (Param::output);
    engine.gridLock = isOn (Param::gridLock);
    return engine;
}
