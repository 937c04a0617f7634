/*
 * Turns the bar's size into button rectangles and popup-menu sizes. Most sizes scale with the bar
 * height, while the preset and Save positions and the Settings x follow the width. Minimums keep
 * the buttons and menus usable on a small bar.
 */
#include "menubar/MenuBarLayout.h"

#include "ui/Geometry.h"

namespace
{
using Geometry::nearest;
} // namespace

MenuMetrics computeMenuMetrics (int barHeight)
{
    const auto h = static_cast<float> (barHeight);
    MenuMetrics metrics;
    // For a 60-pixel bar: fonts of 16.8 and 19.2, items 20 high, and menus at least 240 and 168
    // wide.
    metrics.popupFontHeight = 0.28f * h;
    metrics.sectionHeaderFontHeight = 0.32f * h;
    metrics.standardItemHeight = nearest (0.33f * h);
    metrics.presetMenuMinimumWidth = nearest (std::max (4.0f * h, 180.0f));
    metrics.settingsMenuMinimumWidth = nearest (std::max (2.8f * h, 130.0f));
    return metrics;
}

MenuBarLayout computeMenuBarLayout (int barWidth, int barHeight)
{
    const auto w = static_cast<float> (barWidth);
    const auto h = static_cast<float> (barHeight);

    MenuBarLayout layout;
    layout.menus = computeMenuMetrics (barHeight);

    const auto pad = std::max (0.12f * h, 6.0f);
    // For a 60-pixel bar, pad is 7.2 and s0 is 40.8, which gives 41-pixel Undo and Redo buttons
    // with a gap of 8 between them.
    const auto s0 = std::max (0.9f * h - 2.0f * pad, 18.0f);
    const auto s = nearest (s0);
    const auto y0 = nearest ((h - static_cast<float> (s)) * 0.5f);

    const auto undoX = nearest (static_cast<double> (barWidth) * 0.01 + static_cast<double> (pad));
    layout.undo = { undoX, y0, s, s };
    // Redo keeps a gap of a fifth of the button size to the right of Undo.
    const auto gap = static_cast<int> (std::max (1.0f, s0 * 0.2f));
    layout.redo = { undoX + s + gap, y0, s, s };

    const auto presetWidth = nearest (0.24f * w);
    // Places the preset button so its centre sits 30 % of its width left of the bar's centre, with
    // Save 1 % of the width to its right.
    const auto presetX = 0.5f * w - 0.8f * static_cast<float> (presetWidth);
    layout.preset = { nearest (presetX), nearest (pad), presetWidth, s };
    layout.save = { nearest (static_cast<float> (presetWidth) + presetX + 0.01f * w), nearest (pad),
                    nearest (1.8f * h), s };

    const auto g = static_cast<float> (0.8 * static_cast<double> (barHeight));
    const auto gearButton = static_cast<int> (g);
    // Settings is a square 80 % of the bar height, truncated rather than rounded, placed at 90 %
    // of the width.
    layout.settings = { nearest (0.9f * w), static_cast<int> ((h - g) * 0.5f), gearButton, gearButton };

    layout.arrowIconSize = 0.56f * g;
    layout.gearIconSize = static_cast<float> (0.5 * static_cast<double> (g));
    return layout;
}
