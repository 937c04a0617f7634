#pragma once

#include "editor/PanelKnobTable.h"

#include <array>
#include <juce_graphics/juce_graphics.h>

// Where everything on the main panel goes, as plain arithmetic on the panel's size. Every length is
// a multiple of the unit s = width / 1120, so the panel keeps its proportions at every display size.
// Sizes never go below zero, however small the panel.
struct PanelLayout
{
    float unitScale = 0.0f;

    // The areas the panel paints into and repaints, in the panel's coordinates.
    juce::Rectangle<float> headerBounds, topBandBounds, fieldBounds, transformBounds, grainEngineBounds,
        finishingBounds, fieldHeaderBounds;
    // TONE, TEXTURE, SPACE and OUTPUT, left to right.
    std::array<juce::Rectangle<float>, kFinishingColumnTitles.size()> finishingColumnBounds;

    // Component bounds, each of x, y, width and height rounded on its own.
    juce::Rectangle<int> logo, powerButton, freezeButton, clearButton, rateSyncBox;
    // Indexed like kPanelKnobs.
    std::array<juce::Rectangle<int>, kPanelKnobCount> knobs, valueLabels;

    float valueLabelFontHeight = 0.0f;
    float transformLabelFontHeight = 0.0f;

    const juce::Rectangle<int>& knobFor (Param param) const { return knobs[panelKnobIndex (param)]; }
    const juce::Rectangle<int>& valueLabelFor (Param param) const
    {
        return valueLabels[panelKnobIndex (param)];
    }
};

PanelLayout computePanelLayout (int width, int height);

// The layout unit s of a panel this wide.
constexpr float panelUnitScale (int width)
{
    return static_cast<float> (width) / 1120.0f;
}
