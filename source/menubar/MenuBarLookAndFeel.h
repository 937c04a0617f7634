#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark, flat drawing of the menu bar's pop-up menus. The menu bar sets the three sizes from its
// height before each menu opens.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    float popupFontHeight = 14.0f;
    float sectionHeaderFontHeight = 13.0f;
    int standardItemHeight = 30;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    // Switches of the Settings menu show a check box; other ticked items are set in bold.
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    // The width an item drawn with a check box needs to show its whole text.
    int switchItemWidth (const juce::String& text) const;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
};
