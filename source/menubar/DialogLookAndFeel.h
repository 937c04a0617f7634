#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark drawing of the preset dialogs: their box, text, text field and buttons. It also places the
// buttons, because a dialog is resized to fit the editor after the framework has laid it out.
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    // Two buttons side by side, each 30 % wide, or one in the middle third, 72 % down the dialog.
    static void placeButtons (juce::AlertWindow& alert);
};
