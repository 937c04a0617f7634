#include "editor/PanelControls.h"

PanelKnob::PanelKnob()
{
    // Sliders take no keyboard focus by default, which would leave them out of the Tab order.
    setWantsKeyboardFocus (true);
}

void PanelKnob::mouseDown (const juce::MouseEvent& event)
{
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

bool PanelKnob::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    double direction = 0.0;
    if (key == juce::KeyPress::rightKey || key == juce::KeyPress::upKey)
        direction = 1.0;
    else if (key == juce::KeyPress::leftKey || key == juce::KeyPress::downKey)
        direction = -1.0;
    else
        return false;

    const auto value = getValue();
    const auto proportion =
        juce::jlimit (0.0, 1.0, valueToProportionOfLength (value) + direction * kKeyboardStep);
    auto target = proportionOfLengthToValue (proportion);
    // On a coarse range such as a count, a share of the travel can round back to the same value.
    if (std::abs (target - value) < getInterval())
        target = value + direction * getInterval();

    const ScopedDragNotification gesture (*this);
    setValue (target, juce::sendNotificationSync);
    return true;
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
