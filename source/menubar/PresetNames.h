#pragma once

#include "presets/PresettableProcessor.h"

// Name rules of the preset dialogs.
namespace PresetNames
{
// The Save dialog's initial text: the current user preset's name, else "MyPreset", else the first
// free "MyPreset1" … "MyPreset9999", else "MyPreset_New". A name is free when no listed file has it,
// whatever the letter case.
juce::String proposeSaveName (const PresettableProcessor& processor);
} // namespace PresetNames
