#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob as players expect it: dragging with Shift held moves it finely, and a change made
// from the keyboard counts as one gesture, like a drag, so that it reaches onDragStart and onDragEnd.
// Double-click to the default and the mouse wheel already do (the framework wraps them in a drag).
class PanelKnob : public juce::Slider
{
public:
    PanelKnob();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Mouse movement with Shift held counts this much.
    static constexpr float kFineDragScale = 0.1f;
    // An arrow key moves by this share of the travel, at least one step of the range.
    static constexpr double kKeyboardStep = 0.01;

private:
    // The drag position the framework sees: the real one, with Shift-held movement scaled down, so
    // that pressing or releasing Shift mid-drag never makes the knob jump.
    juce::Point<float> scaledDragPosition, lastMousePosition;
};

// A button that toggles or clicks with Space as well as with Return.
class PanelButton : public juce::TextButton
{
public:
    bool keyPressed (const juce::KeyPress& key) override;
};
