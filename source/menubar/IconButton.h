#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A menu bar button in one of two styles: a text style (a filled box with a centred label, used when
// the text is not empty) and an icon style (a drawable or a built-in drawing over a hover background).
// Disabled buttons are drawn at 35 % opacity.
class IconButton : public juce::Button
{
public:
    enum class BuiltInIcon
    {
        none = 0,
        gear = 1,
        undoArrow = 4,
        redoArrow = 5
    };

    explicit IconButton (const juce::String& buttonName);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    // Takes ownership; replaces any previous drawable.
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    bool hasIcon() const noexcept { return icon != nullptr; }

    BuiltInIcon builtInIcon = BuiltInIcon::none;
    // When set, the icon is drawn in a box of iconWidth × iconHeight (limited to the button).
    bool hasCustomIconSize = false;
    float iconWidth = 0.0f, iconHeight = 0.0f;
    // The hover background: an ellipse, or else a rounded rectangle.
    bool hoverBackgroundIsEllipse = true;
    bool drawsHoverBackground = true;

    // Where the text style starts drawing a label of the given width: centred in the text area, but
    // never left of that area, so a long name is squeezed rather than cut off at the left.
    static float textStart (float boxWidth, float textWidth);

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isDown) override;

private:
    float enabledFactor() const;
    void paintTextStyle (juce::Graphics& g, bool isMouseOver, bool isDown);
    void paintIconStyle (juce::Graphics& g, bool isMouseOver, bool isDown);
    void paintArrow (juce::Graphics& g, juce::Rectangle<float> outer, bool isMouseOver, bool isDown,
                     bool mirrored);
    void paintGear (juce::Graphics& g, juce::Rectangle<float> outer);

    juce::String text;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
