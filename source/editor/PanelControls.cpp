#include "editor/PanelControls.h"

#include <algorithm>
#include <array>

namespace
{
std::array<int, 4> arrowKeyCodes()
{
    return { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey,
             juce::KeyPress::downKey };
}

bool isArrowKey (const juce::KeyPress& key)
{
    const auto codes = arrowKeyCodes();
    return std::any_of (codes.begin(), codes.end(), [&key] (int code) { return key.isKeyCode (code); });
}

bool anyArrowKeyDown()
{
    const auto codes = arrowKeyCodes();
    return std::any_of (codes.begin(), codes.end(),
                        [] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); });
}
} // namespace

PanelKnob::PanelKnob()
{
    // Sliders take no keyboard focus by default, which would leave them out of the Tab order.
    setWantsKeyboardFocus (true);
    // Keys pressed after a click belong to the host (Space for its transport).
    setMouseClickGrabsKeyboardFocus (false);
}

void PanelKnob::mouseDown (const juce::MouseEvent& event)
{
    keyGesture.reset();
    scaledDragPosition = lastMousePosition = event.position;
    juce::Slider::mouseDown (event);
}

void PanelKnob::mouseDrag (const juce::MouseEvent& event)
{
    const auto scale = event.mods.isShiftDown() ? kFineDragScale : 1.0f;
    scaledDragPosition += (event.position - lastMousePosition) * scale;
    lastMousePosition = event.position;
    juce::Slider::mouseDrag (event.withNewPosition (scaledDragPosition));
}

void PanelKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    keyGesture.reset();
    juce::Slider::mouseWheelMove (event, wheel);
}

bool PanelKnob::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown() || ! isArrowKey (key))
        return false;

    const auto direction = key == juce::KeyPress::rightKey || key == juce::KeyPress::upKey ? 1.0 : -1.0;

    const auto value = getValue();
    const auto proportion =
        juce::jlimit (0.0, 1.0, valueToProportionOfLength (value) + direction * kKeyboardStep);
    auto target = proportionOfLengthToValue (proportion);
    // On a coarse range such as a count, a share of the travel can round back to the same value.
    if (std::abs (target - value) < getInterval())
        target = value + direction * getInterval();

    if (! keyGesture.has_value())
        keyGesture.emplace (*this);
    setValue (target, juce::sendNotificationSync);
    return true;
}

bool PanelKnob::keyStateChanged (bool isKeyDown)
{
    // Auto-repeat sends presses only; the gesture ends when the last arrow key comes up.
    if (! isKeyDown && ! anyArrowKeyDown())
        keyGesture.reset();
    return false;
}

void PanelKnob::focusLost (FocusChangeType)
{
    keyGesture.reset();
}

PanelButton::PanelButton()
{
    setMouseClickGrabsKeyboardFocus (false);
}

bool PanelButton::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && key == juce::KeyPress::spaceKey)
    {
        triggerClick();
        return true;
    }
    return juce::TextButton::keyPressed (key);
}
