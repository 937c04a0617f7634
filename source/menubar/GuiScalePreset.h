#pragma once

#include <juce_core/juce_core.h>

// The editor's display size, picked in the menu bar's Settings menu.
enum class GuiScalePreset
{
    percent50,
    percent75,
    percent100,
    percent125,
    percent150
};

namespace GuiScale
{
constexpr int numPresets = 5;

GuiScalePreset fromIndex (int index);
int toIndex (GuiScalePreset preset);
double factor (GuiScalePreset preset);
// "50" … "150": the text stored in the settings file.
juce::String settingsKey (GuiScalePreset preset);
// "50%" … "150%".
juce::String menuLabel (GuiScalePreset preset);
// Trimmed and lower-cased; one of the five keys, anything else reads as "100".
juce::String normaliseKey (const juce::String& key);
GuiScalePreset fromSettingsKey (const juce::String& key);
} // namespace GuiScale
