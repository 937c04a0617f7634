#pragma once

#include <juce_graphics/juce_graphics.h>

// Sizes of the menu bar's pop-up menus, following the bar's height.
struct MenuMetrics
{
    float popupFontHeight = 14.0f;
    float sectionHeaderFontHeight = 13.0f;
    int standardItemHeight = 30;
    int presetMenuMinimumWidth = 180;
    int settingsMenuMinimumWidth = 130;
};

// Where the menu bar's buttons sit, in the bar's coordinates, and how large their icons are drawn.
struct MenuBarLayout
{
    juce::Rectangle<int> undo, redo, preset, save, settings;
    float arrowIconSize = 0.0f;
    float gearIconSize = 0.0f;
    MenuMetrics menus;
};

MenuMetrics computeMenuMetrics (int barHeight);
MenuBarLayout computeMenuBarLayout (int barWidth, int barHeight);
