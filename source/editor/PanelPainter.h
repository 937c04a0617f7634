#pragma once

#include "editor/DevicePlacement.h"
#include "editor/PanelLayout.h"

#include <array>
#include <juce_graphics/juce_graphics.h>
#include <tuple>

// Everything on the main panel that is not a child component: the backdrop, the face plate, the
// header with the product's name, the dark section panels, their titles, the knob captions and the
// glow behind the TRANSFORM knob. The panel paints the static layers, then the granular field, then
// the glow.
class PanelPainter
{
public:
    // Everything the panel's own painting reads, and so also what decides when it is painted again:
    // the timer repaints the sections when the frame changes, and the cached layers are redrawn when
    // their part of it changes. The painting functions take nothing else.
    struct Frame
    {
        // What the cached layers paint with: where everything is and how lit the panel is.
        struct Panels
        {
            juce::Rectangle<float> localBounds;
            float unitScale = 1.0f; // panel width / 1120
            float powerLevel = 1.0f;
            juce::Rectangle<float> headerBounds, fieldBounds, transformBounds, grainEngineBounds,
                finishingBounds;
            std::array<juce::Rectangle<float>, kFinishingColumnTitles.size()> finishingColumnBounds;
            juce::Rectangle<int> rateSyncBox;
            std::array<juce::Rectangle<int>, kPanelKnobCount> knobs; // indexed like kPanelKnobs

            bool operator== (const Panels& other) const;

        private:
            auto tied() const
            {
                return std::tie (localBounds, unitScale, powerLevel, headerBounds, fieldBounds,
                                 transformBounds, grainEngineBounds, finishingBounds, finishingColumnBounds,
                                 rateSyncBox, knobs);
            }
        };

        Panels panels;
        // What the glow adds: the hue the color knob picks and the TRANSFORM knob's value in percent.
        juce::Colour accent;
        float transform = 0.0f;
        // Where the panel's origin sits in its window, in the panel's units: the cached layers are placed
        // on whole device pixels from there. Moving the panel repaints it anyway.
        juce::Point<float> windowPosition;

        bool operator== (const Frame& other) const
        {
            return panels == other.panels && accent == other.accent && transform == other.transform;
        }
        bool operator!= (const Frame& other) const { return ! (*this == other); }
    };

    // The frame of a panel of this layout and size.
    static Frame frameFor (const PanelLayout& layout, juce::Rectangle<float> localBounds, float powerLevel,
                           juce::Colour accent, float transform);

    // Everything that stays put between frames: the backdrop, the face plate, the header, the section
    // panels with their titles, and the captions. They come from an image drawn once and redrawn only
    // when the layout, the power level or the display's pixel scale changes. The granular field, which
    // none of them overlaps, is painted after them.
    void paintStaticLayers (juce::Graphics& g, const Frame& frame);

    // The glow behind the TRANSFORM knob, which follows the knob's value and the accent.
    static void paintTransformGlow (juce::Graphics& g, const Frame& frame);

private:
    // The fonts, rebuilt only when the layout unit or the header's height changes.
    struct TextFonts
    {
        float unitScale = 0.0f, headerHeight = 0.0f;
        juce::Font title, subtitle, transformTitle, sectionTitle, caption, columnTitle, rateSync;
    };

    const TextFonts& fontsFor (const Frame::Panels& frame);
    void paintPanels (juce::Graphics& g, const Frame::Panels& frame);
    void paintLabels (juce::Graphics& g, const Frame::Panels& frame);

    TextFonts fonts;
    juce::Image cache;
    Frame::Panels cachedPanels;
    DevicePlacement cachedDevice { 0.0f, {} };
};

inline bool PanelPainter::Frame::Panels::operator== (const Panels& other) const
{
    return tied() == other.tied();
}
