#pragma once

#include "presets/PresettableProcessor.h"

// Name rules of the preset dialogs. Names are compared as the files they are saved to, without
// regard to case, so that "My:Pad" meets "MyPad" and "LEAD" meets "Lead".
namespace PresetNames
{
// The listed name whose file a preset saved as name would replace; empty when there is none.
juce::String findListed (const juce::StringArray& listedNames, const juce::String& name);

// The Save dialog's initial text: the current user preset's name, else "MyPreset", else the first
// free "MyPreset1" … "MyPreset9999", else "MyPreset_New".
juce::String proposeSaveName (const PresettableProcessor& processor);

// Where a preset in the way of a rename is kept until the rename has succeeded: name + "__backup",
// or with the first free number appended.
juce::String backupName (const juce::StringArray& listedNames, const juce::String& name);

// The same preset file on disk, as far as names tell.
bool nameTheSameFile (const juce::String& listedName, const juce::String& typedName);
} // namespace PresetNames
