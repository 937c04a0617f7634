#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Leaves the keys with the host after a click. The controls do not take the keyboard focus on a click;
// this also takes it from a control that Tab gave it to, and hands it to the owner, which uses no keys,
// so that Space and the arrows pass on to the host. The owner also takes the focus when a host focuses
// the editor's window on a click, so that its first control does not. A click inside a component that
// holds the focus and takes it on clicks (a text field being edited, the panel's background) leaves
// the focus there.
class KeyboardFocusReturn : private juce::MouseListener
{
public:
    explicit KeyboardFocusReturn (juce::Component& ownerToFocus);
    ~KeyboardFocusReturn() override;

private:
    void mouseDown (const juce::MouseEvent& event) override;

    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocusReturn)
};
