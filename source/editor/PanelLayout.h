#pragma once

#include "product/ParameterTable.h"

#include <array>
#include <juce_graphics/juce_graphics.h>

// The main panel's knobs with their component names (the drawing picks its proportions by them),
// in the order the panel pairs each knob with its value label and walks them.
struct PanelKnobSpec
{
    Param param;
    const char* componentName;
};

inline constexpr std::array<PanelKnobSpec, 22> kPanelKnobs { {
    { Param::transform, "transform" },
    { Param::grainSize, "grainSize" },
    { Param::grainRate, "grainRate" },
    { Param::density, "density" },
    { Param::position, "position" },
    { Param::jitter, "jitter" },
    { Param::drift, "drift" },
    { Param::reverse, "reverse" },
    { Param::spread, "spread" },
    { Param::width, "width" },
    { Param::feedback, "feedback" },
    { Param::smooth, "smooth" },
    { Param::captureLength, "capture" },
    { Param::hpf, "hpf" },
    { Param::lpf, "lpf" },
    { Param::motion, "motion" },
    { Param::diffuse, "diffuse" },
    { Param::space, "space" },
    { Param::spaceSize, "spaceSize" },
    { Param::color, "color" },
    { Param::mix, "mix" },
    { Param::output, "output" },
} };

inline constexpr std::size_t kPanelKnobCount = kPanelKnobs.size();

// The position of a knob in kPanelKnobs, or kPanelKnobCount when the panel has no knob for it.
constexpr std::size_t panelKnobIndex (Param param)
{
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
        if (kPanelKnobs[index].param == param)
            return index;
    return kPanelKnobCount;
}

// The twelve GRAIN ENGINE knobs, two rows of six, in reading order.
inline constexpr std::array<Param, 12> kGrainEngineGrid {
    Param::grainSize, Param::grainRate,     Param::density,  Param::position,
    Param::jitter,    Param::captureLength, Param::drift,    Param::reverse,
    Param::spread,    Param::width,         Param::feedback, Param::smooth
};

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
    std::array<juce::Rectangle<float>, 4> finishingColumnBounds;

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

// A rectangle taken to whole pixels, each of x, y, width and height rounded on its own (halves to even).
juce::Rectangle<int> roundedEachEdge (juce::Rectangle<float> area);
