#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours that more than one drawing uses, so that they change in one place.
namespace Palette
{
// The panel's cyan: value arcs, latched buttons, outlines of what has the focus, the TRANSFORM glow.
inline const juce::Colour accent { 0xff3dcfdc };

// A value label while its text is typed, and the text field that edits it.
inline const juce::Colour valueEditorText { 0xfff5f9fd };
inline const juce::Colour valueEditorBackground { 0xff070b11 };

// The menu bar's text boxes and the dialogs' buttons: outline, and fill at rest, hovered and pressed.
inline const juce::Colour boxOutline { 0xff384452 };

inline juce::Colour boxFill (bool isHighlighted, bool isDown)
{
    return juce::Colour (isDown ? 0xff3b4045 : isHighlighted ? 0xff30363b : 0xff181e24);
}
} // namespace Palette
