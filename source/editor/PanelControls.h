#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A rotary knob as players expect it: dragging with Shift held moves it finely, and arrow keys held
// down count as one gesture, like a drag, from the first press to the release, so that the key's
// repeats reach onDragStart and onDragEnd once. Double-click to the default and the mouse wheel
// already do (the framework wraps them in a drag). Tab reaches it; a click leaves the keyboard alone.
class PanelKnob : public juce::Slider
{
public:
    // How the knob is drawn: the large TRANSFORM knob, the tone knobs and the rest differ in proportions.
    enum class Role
    {
        transform,
        tone,
        standard
    };

    PanelKnob();

    void setRole (Role newRole) noexcept { role = newRole; }
    Role getRole() const noexcept { return role; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;

    // Mouse movement with Shift held counts this much.
    static constexpr float kFineDragScale = 0.1f;
    // An arrow key moves by this share of the travel, at least one step of the range.
    static constexpr double kKeyboardStep = 0.01;

private:
    // The drag position the framework sees: the real one, with Shift-held movement scaled down, so
    // that pressing or releasing Shift mid-drag never makes the knob jump.
    juce::Point<float> scaledDragPosition, lastMousePosition;
    // Open while arrow keys are held; the mouse, a loss of focus or the knob's end also close it.
    std::optional<ScopedDragNotification> keyGesture;
    Role role = Role::standard;
};

// A button that toggles or clicks with Space as well as with Return, once Tab has reached it; a click
// leaves the keyboard alone.
class PanelButton : public juce::TextButton
{
public:
    // The power button draws its symbol; the others their text.
    enum class Role
    {
        text,
        power
    };

    PanelButton();

    void setRole (Role newRole) noexcept { role = newRole; }
    Role getRole() const noexcept { return role; }

    bool keyPressed (const juce::KeyPress& key) override;

private:
    Role role = Role::text;
};
