/*
 * Catches every mouse press in the owner and its children, and hands the keyboard focus back to
 * the owner unless the focused component itself was clicked and takes focus on clicks.
 */
#include "editor/KeyboardFocusReturn.h"

KeyboardFocusReturn::KeyboardFocusReturn (juce::Component& ownerToFocus)
    : owner (ownerToFocus)
{
    owner.setWantsKeyboardFocus (true);
    owner.addMouseListener (this, true);
}

KeyboardFocusReturn::~KeyboardFocusReturn()
{
    owner.removeMouseListener (this);
}

void KeyboardFocusReturn::mouseDown (const juce::MouseEvent& event)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A focus held by the owner itself, or outside it, is left alone.
    if (focused == nullptr || ! owner.isParentOf (focused))
        return;

    const auto clickedInFocused =
        focused == event.eventComponent || focused->isParentOf (event.eventComponent);
    if (clickedInFocused && focused->getMouseClickGrabsKeyboardFocus())
        return;
    owner.grabKeyboardFocus();
}
