/*
 * Tests EditorSizing: the resize limits for a work area, the default size for each scale preset,
 * the clamping of saved sizes, the menu bar height, and which sizes may be recorded. Each case
 * places the work area at the origin and uses the product info in kInfo, whose bounds in these
 * cases run from 560 × 333 to 1840 × 1095.
 */
#include "editor/EditorSizing.h"

#include <gtest/gtest.h>

namespace
{
using EditorSizing::Size;

const ProductInfo kInfo = orvaneProductInfo();

juce::Rectangle<int> workArea (int width, int height)
{
    return { 0, 0, width, height };
}

struct LimitsCase
{
    int areaWidth, areaHeight;
    int minWidth, minHeight, maxWidth, maxHeight;
};

struct DefaultCase
{
    int areaWidth, areaHeight;
    GuiScalePreset preset;
    Size expected;
};
} // namespace

TEST (EditorSizing, LimitsFollowTheWorkArea)
{
    // Only a narrow area lowers the maximum: width 1366 caps it at 1366 × 813, keeping the aspect
    // ratio. A 1040-high area still allows a maximum height of 1095. A 1 × 1 area collapses every
    // limit to 1.
    const LimitsCase cases[] = {
        { 1920, 1040, 560, 333, 1840, 1095 },
        { 1920, 1080, 560, 333, 1840, 1095 },
        { 1366, 728, 560, 333, 1366, 813 },
        { 3840, 2080, 560, 333, 1840, 1095 },
        // Too narrow for the minimum: the width can no longer be dragged.
        { 500, 900, 500, 298, 500, 298 },
        // No display known: only the product's own bounds.
        { 0, 0, 560, 333, 1840, 1095 },
        { 1, 1, 1, 1, 1, 1 },
    };
    for (const auto& c : cases)
    {
        const auto limits = EditorSizing::limitsFor (workArea (c.areaWidth, c.areaHeight), kInfo);
        SCOPED_TRACE (juce::String (c.areaWidth) + " x " + juce::String (c.areaHeight));
        EXPECT_EQ (limits.minWidth, c.minWidth);
        EXPECT_EQ (limits.minHeight, c.minHeight);
        EXPECT_EQ (limits.maxWidth, c.maxWidth);
        EXPECT_EQ (limits.maxHeight, c.maxHeight);
    }
}

TEST (EditorSizing, DefaultSizePerDisplaySize)
{
    using P = GuiScalePreset;
    // At 150 % on a 1040-high area, 749 × 1.5 = 1123.5 is taller than the area, so the size is
    // shrunk to 1746 × 1039. With no display known, 100 % gives the product minimum of 560 × 333,
    // and 150 % gives 840 × 500, since 333 × 1.5 = 499.5 rounds up to 500.
    const DefaultCase cases[] = {
        { 1920, 1040, P::percent50, { 629, 375 } },
        { 1920, 1040, P::percent75, { 944, 562 } },
        { 1920, 1040, P::percent100, { 1258, 749 } },
        { 1920, 1040, P::percent125, { 1573, 936 } },
        // Too tall at 150 %: shrunk to fit the height.
        { 1920, 1040, P::percent150, { 1746, 1039 } },
        { 1920, 1080, P::percent100, { 1306, 777 } },
        { 1920, 1080, P::percent150, { 1815, 1080 } },
        { 1366, 728, P::percent100, { 881, 524 } },
        // Below the drag minimum, but it fits the display, so it is used.
        { 1366, 728, P::percent50, { 441, 262 } },
        { 3840, 2080, P::percent100, { 1840, 1095 } },
        // Wider than the maximum, but it fits the display.
        { 3840, 2080, P::percent125, { 2300, 1369 } },
        { 500, 900, P::percent100, { 500, 298 } },
        { 0, 0, P::percent100, { 560, 333 } },
        { 0, 0, P::percent150, { 840, 500 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.areaWidth) + " x " + juce::String (c.areaHeight) + " at " +
                      GuiScale::menuLabel (c.preset));
        const auto size = EditorSizing::defaultSize (workArea (c.areaWidth, c.areaHeight), kInfo, c.preset);
        EXPECT_EQ (size.width, c.expected.width);
        EXPECT_EQ (size.height, c.expected.height);
    }
}

TEST (EditorSizing, NoSizeIsEverZero)
{
    // Every preset is tried against empty and one-pixel work areas, and each must give a size of
    // at least 1 × 1.
    for (int index = 0; index < GuiScale::numPresets; ++index)
        for (const auto area : { workArea (0, 0), workArea (1, 1), workArea (300, 0), workArea (0, 300) })
        {
            const auto size = EditorSizing::defaultSize (area, kInfo, GuiScale::fromIndex (index));
            EXPECT_GE (size.width, 1) << area.toString();
            EXPECT_GE (size.height, 1) << area.toString();
        }

    auto degenerate = kInfo;
    // Even with a zero aspect ratio and a zero minimum width, the limits must not fall below 1.
    degenerate.aspectRatio = 0.0f;
    degenerate.minimumWidth = 0.0f;
    const auto limits = EditorSizing::limitsFor (workArea (0, 0), degenerate);
    EXPECT_GE (limits.minWidth, 1);
    EXPECT_GE (limits.minHeight, 1);
}

TEST (EditorSizing, SavedSizesAreClampedPerAxis)
{
    const auto limits = EditorSizing::limitsFor (workArea (1920, 1040), kInfo);
    // Each axis is clamped on its own: 2000 × 1200 becomes the maximum, 100 × 50 becomes the
    // minimum, and 1000.4 × 600.6 rounds to 1000 × 601.
    EXPECT_EQ (EditorSizing::restoredSize (2000.0f, 1200.0f, limits), (Size { 1840, 1095 }));
    // The aspect ratio is not imposed again on a kept size.
    EXPECT_EQ (EditorSizing::restoredSize (600.0f, 1000.0f, limits), (Size { 600, 1000 }));
    EXPECT_EQ (EditorSizing::restoredSize (100.0f, 50.0f, limits), (Size { 560, 333 }));
    EXPECT_EQ (EditorSizing::restoredSize (1000.4f, 600.6f, limits), (Size { 1000, 601 }));
}

TEST (EditorSizing, MenuBarTakesNinePercentOfTheHeight)
{
    // 9 % of 749 is 67.41, which gives 67. 9 % of 333 is 29.97, which gives 30, and 9 % of 777 is
    // 69.93, which gives 70: each result is rounded to the nearest whole number.
    EXPECT_EQ (EditorSizing::menuBarHeight (749, kInfo), 67);
    EXPECT_EQ (EditorSizing::menuBarHeight (333, kInfo), 30);
    EXPECT_EQ (EditorSizing::menuBarHeight (777, kInfo), 70);
}

TEST (EditorSizing, OnlySizesFromTheMinimumUpAreKept)
{
    // Both axes must reach the minimum of 560 × 333: falling short by a pixel on either axis alone
    // rules the size out.
    EXPECT_FALSE (EditorSizing::isRecordable (559, 400, kInfo));
    EXPECT_FALSE (EditorSizing::isRecordable (600, 332, kInfo));
    EXPECT_TRUE (EditorSizing::isRecordable (560, 333, kInfo));
    EXPECT_TRUE (EditorSizing::isRecordable (1258, 749, kInfo));
}
