/*
 * Turns a knob's value into label text and turns text typed into that label back into a knob move.
 * styleValueEditor needs the label's editor already open and does nothing otherwise.
 * applyTypedValue parses the text against the parameter spec and moves the knob inside one
 * undoable edit. It always rewrites the label from the knob's resulting value.
 */
#include "editor/ValueEntry.h"

#include "processor/ValueText.h"
#include "ui/Palette.h"

namespace ValueEntry
{
juce::String knobValueText (const juce::Slider& knob, const ParameterSpec& spec)
{
    return formatValueText (spec, static_cast<float> (knob.getValue()));
}

void styleValueEditor (juce::Label& label, float unitScale)
{
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    // Border and indents are 2s, at least one pixel. All text is selected so that typing replaces
    // the shown value.
    const auto edge = std::max (1, juce::roundToInt (2.0f * unitScale));
    editor->setBorder ({ edge, edge, edge, edge });
    editor->setIndents (edge, edge);
    editor->applyFontToAllText (label.getFont());
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, Palette::valueEditorBackground);
    editor->setColour (juce::TextEditor::textColourId, Palette::valueEditorText);
    editor->setColour (juce::TextEditor::highlightColourId,
                       Palette::accent.withAlpha (static_cast<juce::uint8> (0x9e)));
    editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    editor->setColour (juce::TextEditor::outlineColourId,
                       Palette::accent.withAlpha (static_cast<juce::uint8> (0xb8)));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    editor->selectAll();
}

bool applyTypedValue (juce::Label& label, juce::Slider& knob, const ParameterSpec& spec,
                      const juce::String& textWhenOpened, OrvaneAudioProcessor& processor)
{
    const auto text = label.getText();
    // Leaving the editor without typing must not re-apply a rounded display ("12.3 kHz" for 12345 Hz).
    const auto typed = text != textWhenOpened ? readTypedValue (spec, text) : std::nullopt;

    auto moved = false;
    if (typed.has_value())
    {
        // Differences within a quarter of the knob's step count as unchanged and record no undo
        // step; a 0.01 step gives a tolerance of 0.0025, and a zero step gives 1e-9.
        const auto tolerance = std::max (0.25 * knob.getInterval(), 1e-9);
        if (std::abs (static_cast<double> (*typed) - knob.getValue()) > tolerance)
        {
            processor.beginUndoableEdit (kUndoName);
            // The synchronous notification lets listeners act on the change before endUndoableEdit
            // closes the edit.
            knob.setValue (static_cast<double> (*typed), juce::sendNotificationSync);
            processor.endUndoableEdit();
            moved = true;
        }
    }

    // Rewritten whether or not the knob moved, so unparsable or untouched text reverts to the
    // formatted current value.
    label.setText (knobValueText (knob, spec), juce::dontSendNotification);
    return moved;
}
} // namespace ValueEntry
