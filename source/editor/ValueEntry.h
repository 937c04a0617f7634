#pragma once

#include "processor/OrvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Typing a value into the label under a knob: the label's own in-place editor, styled to match the
// panel, and the typed text applied to the knob as one undo step.
namespace ValueEntry
{
inline constexpr auto kUndoName = "Edit Orvane Value";

// The text a knob's value label shows for the knob's current value.
juce::String knobValueText (const juce::Slider& knob, const ParameterSpec& spec);

// Sizes, font and colours of the label's open editor, with all its text selected so that typing
// replaces the shown value.
void styleValueEditor (juce::Label& label, float unitScale);

// Called when the label's editor closes, by Return, Escape or a click elsewhere. The knob moves only
// when the text was changed since the editor opened, starts with a number, and differs from the
// knob's value by more than a quarter step; the move is one undo step. The label then shows the
// knob's value again in every case. Returns whether the knob moved.
bool applyTypedValue (juce::Label& label, juce::Slider& knob, const ParameterSpec& spec,
                      const juce::String& textWhenOpened, OrvaneAudioProcessor& processor);
} // namespace ValueEntry
