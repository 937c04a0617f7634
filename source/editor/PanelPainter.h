#pragma once

#include "editor/PanelLayout.h"

#include <array>
#include <juce_graphics/juce_graphics.h>

// Everything on the main panel that is not a child component: the backdrop, the face plate, the
// header with the product's name, the dark section panels, their titles, the knob captions and the
// glow behind the TRANSFORM knob. The panel paints the static layers, then the granular field, then
// the glow.
class PanelPainter
{
public:
    // The panel's stored rectangles and the few values the painting follows.
    struct Frame
    {
        juce::Rectangle<float> localBounds;
        float unitScale = 1.0f; // panel width / 1120
        float powerLevel = 1.0f;
        juce::Colour accent;    // the hue the color knob picks
        float transform = 0.0f; // the TRANSFORM knob's value in percent
        juce::Rectangle<float> headerBounds, fieldBounds, transformBounds, grainEngineBounds, finishingBounds;
        std::array<juce::Rectangle<float>, kFinishingColumnTitles.size()> finishingColumnBounds;
        juce::Rectangle<int> transformKnob, rateSyncBox;
        std::array<juce::Rectangle<int>, kPanelKnobCount> knobs; // indexed like kPanelKnobs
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

    const TextFonts& fontsFor (const Frame& frame);
    void paintPanels (juce::Graphics& g, const Frame& frame);
    void paintLabels (juce::Graphics& g, const Frame& frame);
    bool cacheShows (const Frame& frame, float pixelScale) const;

    TextFonts fonts;
    juce::Image cache;
    Frame cachedFrame;
    float cachedPixelScale = 0.0f;
};
