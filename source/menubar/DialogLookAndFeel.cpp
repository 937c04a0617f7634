/*
 * Draws the preset dialogs in a dark style and lays out their buttons. The constructor sets the
 * colours of the window, the text field and the buttons. drawAlertBox runs each time the dialog
 * paints: it first calls placeButtons, so the buttons sit at fixed fractions of the dialog's
 * current size, then fills a rounded gradient box and draws the message centred across the text
 * area. Buttons use the same rounded box, fill and outline as the rest of the panel.
 */
#include "menubar/DialogLookAndFeel.h"

#include "ui/Fonts.h"

#include "ui/Geometry.h"
#include "ui/Palette.h"

namespace
{
using Geometry::nearest;

// Collects the alert's direct children that are text buttons, in child order. placeButtons treats
// the first two as the dialog's buttons.
std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    return buttons;
}
} // namespace

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff12161b));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, Palette::boxOutline);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c232b));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff26303a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeff5ff));
}

// Ignores the colour the framework passes and takes the fill from Palette by hover and press
// state. The box is inset by half a pixel so the one-pixel outline lies wholly inside the button.
void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool isHighlighted, bool isDown)
{
    const auto box = juce::Rectangle<float> (0.5f, 0.5f, static_cast<float> (button.getWidth()) - 1.0f,
                                             static_cast<float> (button.getHeight()) - 1.0f);
    g.setColour (Palette::boxFill (isHighlighted, isDown));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (Palette::boxOutline);
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font follows the button height but stops at 16. A 20-pixel button gets 16, and a
    // 15-pixel one gets 13.5.
    return Fonts::bold (std::min (0.9f * static_cast<float> (buttonHeight), 16.0f));
}

void DialogLookAndFeel::placeButtons (juce::AlertWindow& alert)
{
    const auto w = static_cast<float> (alert.getWidth());
    const auto h = static_cast<float> (alert.getHeight());
    // Buttons span from 72 % to 90 % of the height. In a 200-pixel-high dialog, y is 144 and the
    // height is 36.
    const auto y = nearest (0.72f * h);
    const auto height = nearest (0.18f * h);
    const auto buttons = buttonsOf (alert);

    // With two or more buttons, only the first two are placed, 3 % of the width apart around the
    // centre. In a 400-wide dialog each is 120 wide, at x 74 and 206.
    if (buttons.size() >= 2)
    {
        const auto width = nearest (0.3f * w);
        buttons[0]->setBounds (nearest (0.5f * w - 0.3f * w - 0.015f * w), y, width, height);
        buttons[1]->setBounds (nearest (0.5f * w + 0.015f * w), y, width, height);
    }
    else if (buttons.size() == 1)
    {
        // A single button is 34 % wide and starts at 33 %, so it sits roughly in the middle third.
        buttons[0]->setBounds (nearest (0.33f * w), y, nearest (0.34f * w), height);
    }

    // Recolours at most the first two buttons, the same ones placed above.
    for (size_t i = 0; i < std::min<size_t> (buttons.size(), 2); ++i)
        buttons[i]->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff27374d));
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // Because this runs on every paint, the buttons follow the dialog's current width and height.
    placeButtons (alert);

    const auto bounds = alert.getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff131415), 0.0f,
                                                       juce::Colour (0xff0e0f10), bounds.getHeight()));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xffd2e1eb));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);

    const auto area = textArea.toFloat();
    const auto layoutWidth = textLayout.getWidth();
    // Centres the laid-out text across the text area and starts it a tenth of the area's height
    // down, not at its top.
    textLayout.draw (g, { area.getX() + (area.getWidth() - layoutWidth) / 2.0f,
                          area.getY() + 0.1f * area.getHeight(), layoutWidth, textLayout.getHeight() });
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    return Fonts::bold (20.0f);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return Fonts::plain (16.0f);
}
