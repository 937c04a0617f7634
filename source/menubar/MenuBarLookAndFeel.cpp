/*
 * Draws the menu bar's pop-up menus: a dark gradient panel with two outlines, rows with a
 * highlight band, upper-case section headers, and a chevron on items that open a sub-menu. Items
 * that SettingsMenu::isSwitch accepts get a drawn check box before their text. The same insets and
 * checkBoxIndent feed switchItemWidth, so a menu can be made wide enough for those items. The
 * class's three size fields, set from outside, drive the fonts and row height used for both
 * drawing and measuring.
 */
#include "menubar/MenuBarLookAndFeel.h"

#include "menubar/SettingsMenu.h"
#include "ui/Fonts.h"
#include "ui/Geometry.h"
#include "ui/Palette.h"

namespace
{
// Room an item row gives its text: 4 pixels on either side of the row, 12 more on either side of
// the text.
constexpr int kRowInset = 4;
constexpr int kTextInset = 12;

// The text shifts right after a check box by 0.9 of the row height, passed through
// Geometry::nearest; a 28-pixel row gives 25.2.
int checkBoxIndent (int rowHeight)
{
    return Geometry::nearest (0.9f * static_cast<float> (rowHeight));
}

// The fill and the outline are both stronger when ticked, and the tick mark itself is drawn only
// when ticked.
void drawCheckBox (juce::Graphics& g, juce::Rectangle<float> box, bool isTicked)
{
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (isTicked ? 52 : 20)));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (isTicked ? 0xdcb4c2d4 : 0x84b4c2d4));
    g.drawRoundedRectangle (box, 4.0f, 1.1f);
    if (! isTicked)
        return;

    // Maps fractions of the box to points, so the tick scales with the box's side.
    const auto at = [box] (float x, float y)
    { return juce::Point<float> (box.getX() + x * box.getWidth(), box.getY() + y * box.getHeight()); };
    juce::Path tick;
    tick.startNewSubPath (at (0.22f, 0.5f));
    tick.lineTo (at (0.43f, 0.78f));
    tick.lineTo (at (0.82f, 0.24f));
    g.setColour (juce::Colour (0xf0f5faff));
    g.strokePath (tick,
                  juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // The panel is inset by 1 pixel, and a second, lighter outline sits 3 pixels in.
    const juce::Rectangle<float> inner (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff101112), 0.0f, juce::Colour (0xff0f1011), h));
    g.fillRect (inner);
    g.setColour (Palette::boxOutline);
    g.drawRect (inner, 1.0f);
    g.setColour (juce::Colour (0xb44e4f51));
    g.drawRect (juce::Rectangle<float> (3.0f, 3.0f, w - 6.0f, h - 6.0f), 1.0f);
}

void MenuBarLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                                       const juce::PopupMenu::Options&)
{
    const auto isSeparator = item.isSeparator;
    const auto isTicked = item.isTicked;
    const auto& text = item.text;
    // An item shows a chevron only if it has a sub-menu and either its id is 0 or the sub-menu
    // holds items; a non-zero id with an empty sub-menu gets none.
    const auto hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);

    if (isSeparator)
    {
        // The line is inset 8 pixels on each side and drawn only when the area is wider than 16,
        // so its width stays positive.
        if (area.getWidth() > 16)
        {
            g.setColour (juce::Colour (0xff2a333d));
            g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, area.getWidth() - 16, 1);
        }
        return;
    }

    const auto row = area.reduced (kRowInset, 1);
    auto textColour = juce::Colour (0xf0e6eef2);
    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x28ffffff));
        g.fillRect (row);
        textColour = juce::Colours::white;
    }

    // The text sits 12 pixels inside the row; std::max keeps the width from going negative on rows
    // narrower than 24.
    auto textArea = juce::Rectangle<int> (row.getX() + kTextInset, row.getY(),
                                          std::max (0, row.getWidth() - 2 * kTextInset), row.getHeight());
    if (SettingsMenu::isSwitch (item.itemID))
    {
        // The box side is 52% of the row height, capped at 18; a 28-pixel row gives 14.56, centred
        // on the row's middle.
        const auto side = std::min (18.0f, 0.52f * static_cast<float> (row.getHeight()));
        const auto top = static_cast<float> (row.getY() + row.getHeight() / 2) - side / 2.0f;
        drawCheckBox (g, { static_cast<float> (textArea.getX()), top, side, side }, isTicked);
        // Uses the row height, which is the area minus 2, matching the standardItemHeight - 2 that
        // switchItemWidth measures with.
        textArea.removeFromLeft (std::min (textArea.getWidth(), checkBoxIndent (row.getHeight())));
    }

    g.setColour (textColour);
    g.setFont (Fonts::defaultSans (popupFontHeight, isTicked));
    g.drawText (text, textArea, juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        // A right-pointing chevron 8 pixels tall, 14 pixels in from the row's right edge, stroked
        // in the current text colour.
        const auto x = static_cast<float> (row.getRight() - 14);
        const auto y = static_cast<float> (row.getY()) + static_cast<float> (row.getHeight()) / 2.0f;
        juce::Path chevron;
        chevron.startNewSubPath (x - 3.0f, y - 4.0f);
        chevron.lineTo (x + 1.5f, y);
        chevron.lineTo (x - 3.0f, y + 4.0f);
        g.strokePath (chevron, juce::PathStrokeType (1.4f));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (Fonts::bold (sectionHeaderFontHeight));
    g.drawText (sectionName.toUpperCase(), area.getX() + 10, area.getY(), std::max (0, area.getWidth() - 20),
                area.getHeight(), juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return Fonts::plain (popupFontHeight);
}

int MenuBarLookAndFeel::switchItemWidth (const juce::String& text) const
{
    // Measured bold, as a ticked item is drawn.
    const auto textWidth =
        static_cast<int> (std::ceil (Fonts::textWidth (Fonts::bold (popupFontHeight), text)));
    // Both insets on both sides, plus the check-box indent, the text and 1 spare pixel. With
    // standardItemHeight 30 the row is 28, so the indent comes from 25.2. If that rounds to 25, an
    // 80-pixel text gives 32 + 25 + 80 + 1 = 138.
    return 2 * (kRowInset + kTextInset) + checkBoxIndent (standardItemHeight - 2) + textWidth + 1;
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth,
                                                    int& idealHeight)
{
    // The base class sets idealWidth; the height is then replaced: 6 for separators and
    // standardItemHeight otherwise, whatever standardMenuItemHeight was passed.
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                               idealHeight);
    idealHeight = isSeparator ? 6 : standardItemHeight;
}
