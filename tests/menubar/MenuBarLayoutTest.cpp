/*
 * Checks computeMenuBarLayout against fixed expectations: for each bar size in the table it
 * compares the five button rectangles and the menu font, item height and minimum width values
 * exactly, and checks that Undo ends before Redo starts. A second test checks that the gear and
 * arrow icon sizes scale with the bar height.
 */
#include "menubar/MenuBarLayout.h"

#include <gtest/gtest.h>

namespace
{
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> undo, redo, preset, save, settings;
    float popupFont, headerFont;
    int itemHeight, presetMenuWidth, settingsMenuWidth;
};

// In both rows the popup font is 0.28 and the header font 0.32 of the bar height: 0.28 × 67 =
// 18.76 and 0.28 × 30 = 8.4, 0.32 × 67 = 21.44 and 0.32 × 30 = 9.6.
const LayoutCase kCases[] = {
    // The bar of a 1258 × 749 editor.
    { 1258,
      67,
      { 21, 12, 44, 44 },
      { 73, 12, 44, 44 },
      { 387, 8, 302, 44 },
      { 702, 8, 121, 44 },
      { 1132, 6, 53, 53 },
      18.76f,
      21.44f,
      22,
      268,
      188 },
    // The smallest editor: Redo keeps its gap right of Undo (12 + 18 + 3).
    { 560,
      30,
      { 12, 6, 18, 18 },
      { 33, 6, 18, 18 },
      { 173, 6, 134, 18 },
      { 312, 6, 54, 18 },
      { 504, 3, 24, 24 },
      8.4f,
      9.6f,
      10,
      180,
      130 },
};
} // namespace

TEST (MenuBarLayout, PlacesTheButtonsAndSizesTheMenus)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto layout = computeMenuBarLayout (c.width, c.height);
        EXPECT_EQ (layout.undo, c.undo);
        EXPECT_EQ (layout.redo, c.redo);
        EXPECT_EQ (layout.preset, c.preset);
        EXPECT_EQ (layout.save, c.save);
        EXPECT_EQ (layout.settings, c.settings);
        EXPECT_FLOAT_EQ (layout.menus.popupFontHeight, c.popupFont);
        EXPECT_FLOAT_EQ (layout.menus.sectionHeaderFontHeight, c.headerFont);
        EXPECT_EQ (layout.menus.standardItemHeight, c.itemHeight);
        EXPECT_EQ (layout.menus.presetMenuMinimumWidth, c.presetMenuWidth);
        EXPECT_EQ (layout.menus.settingsMenuMinimumWidth, c.settingsMenuWidth);
        EXPECT_LT (layout.undo.getRight(), layout.redo.getX()) << "Undo and Redo do not overlap";
    }
}

TEST (MenuBarLayout, IconBoxesFollowTheBarHeight)
{
    const auto layout = computeMenuBarLayout (1258, 67);
    // 26.8 is 0.4 × 67 and 53.6 is 0.8 × 67, so both icon sizes are fixed fractions of the bar
    // height.
    EXPECT_NEAR (layout.gearIconSize, 26.8f, 1.0e-4f);
    EXPECT_NEAR (layout.arrowIconSize, 0.56f * 53.6f, 1.0e-4f);
}
