#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the panel's look-and-feels paint with besides the control itself: the layout unit and how lit
// the panel is. The panel hands a new one over whenever either changes.
struct PanelLight
{
    float unitScale = 1.0f;  // panel width / 1120
    float powerLevel = 1.0f; // 0 (power off) to 1
};

class PanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void setLight (PanelLight newLight) noexcept { light = newLight; }

protected:
    PanelLight light;
};

// The knobs: graphite bodies, a cyan value arc lit by the panel's power level. A PanelKnob's role
// picks its proportions.
class RotaryLookAndFeel : public PanelLookAndFeel
{
public:
    juce::Font getLabelFont (juce::Label& label) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                           float startAngle, float endAngle, juce::Slider& knob) override;

private:
    juce::Path arc; // reused by every paint
};

// Rounded dark buttons that glow cyan when latched; a PanelButton in the power role draws its symbol
// instead of text.
class ButtonLookAndFeel : public PanelLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted,
                         bool isDown) override;

private:
    juce::Path powerSymbol; // reused by every paint
};

// The rate-sync box and its pop-up list.
class ComboLookAndFeel : public PanelLookAndFeel
{
public:
    ComboLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonWidth, int buttonHeight, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

private:
    juce::Path chevron; // reused by every paint
};
