/*
 * Maps each display-size preset to its position in a fixed table, its scale factor and the text
 * stored in settings. Every lookup goes through that table, and any unknown preset, index or key
 * falls back to the 100 % entry.
 */
#include "menubar/GuiScalePreset.h"

#include <array>

namespace
{
struct PresetInfo
{
    GuiScalePreset preset;
    const char* key;
    double factor;
};

constexpr std::array<PresetInfo, GuiScale::numPresets> kPresets { {
    { GuiScalePreset::percent50, "50", 0.5 },
    { GuiScalePreset::percent75, "75", 0.75 },
    { GuiScalePreset::percent100, "100", 1.0 },
    { GuiScalePreset::percent125, "125", 1.25 },
    { GuiScalePreset::percent150, "150", 1.5 },
} };

// Linear search. An enum value not in the table returns the third entry, which is 100 %.
const PresetInfo& infoOf (GuiScalePreset preset)
{
    for (const auto& info : kPresets)
        if (info.preset == preset)
            return info;
    return kPresets[2];
}
} // namespace

namespace GuiScale
{
GuiScalePreset fromIndex (int index)
{
    // An index outside 0 to 4, such as -1 or 5, gives 100 %.
    return index >= 0 && index < numPresets ? kPresets[static_cast<size_t> (index)].preset
                                            : GuiScalePreset::percent100;
}

int toIndex (GuiScalePreset preset)
{
    // Pointer difference from the start of the table, so 100 % gives 2.
    return static_cast<int> (&infoOf (preset) - kPresets.data());
}

double factor (GuiScalePreset preset)
{
    return infoOf (preset).factor;
}

juce::String settingsKey (GuiScalePreset preset)
{
    return infoOf (preset).key;
}

juce::String menuLabel (GuiScalePreset preset)
{
    return settingsKey (preset) + "%";
}

juce::String normaliseKey (const juce::String& key)
{
    // " 125 " becomes "125" and is returned. "125%" or "abc" matches no key and gives "100".
    const auto text = key.trim().toLowerCase();
    for (const auto& info : kPresets)
        if (text == info.key)
            return text;
    return settingsKey (GuiScalePreset::percent100);
}

GuiScalePreset fromSettingsKey (const juce::String& key)
{
    const auto text = normaliseKey (key);
    for (const auto& info : kPresets)
        if (text == info.key)
            return info.preset;
    return GuiScalePreset::percent100;
}
} // namespace GuiScale
