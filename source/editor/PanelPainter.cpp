/*
 * Paints the panel's static face and the TRANSFORM glow from a Frame that frameFor copies out of a
 * PanelLayout, together with the power level, accent and knob value. paintStaticLayers renders
 * paintPanels and then paintLabels into an off-screen image at the display's pixel scale. It
 * places that image again on later paints until the panel data or the device placement differs
 * from what it was drawn with. Both painters share fonts cached by the unit and the header height.
 * paintTransformGlow uses no cache and is drawn fresh on each paint.
 */
#include "editor/PanelPainter.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace
{
// The top colour sits at the area's top edge and the bottom colour at its bottom edge, as a linear
// gradient.
juce::ColourGradient verticalGradient (juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
{
    return { top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false };
}

void fillShadow (juce::Graphics& g, juce::Rectangle<float> panel, float corner, float offset,
                 juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (panel.translated (0.0f, offset), corner);
}

void outline (juce::Graphics& g, juce::Rectangle<float> panel, float corner, float thickness,
              juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (panel, corner, thickness);
}

// Text rectangles are rounded to whole pixels, and text that does not fit gets no ellipsis.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification)
{
    g.drawText (text, area.toNearestInt(), justification, false);
}

// A section's title row: the area inset by `inset` from its sides and 8s from its top, at most maxHeight high.
juce::Rectangle<float> titleArea (juce::Rectangle<float> section, float s, float inset, float maxHeight)
{
    // The height is what remains after 8s at top and bottom, never below zero and capped at
    // maxHeight. At s = 1 a 30-high section with maxHeight 20 yields 14, and a 40-high one yields
    // 20.
    return { section.getX() + inset, section.getY() + 8.0f * s,
             std::max (0.0f, section.getWidth() - 2.0f * inset),
             std::min (std::max (0.0f, section.getHeight() - 16.0f * s), maxHeight) };
}
} // namespace

const PanelPainter::TextFonts& PanelPainter::fontsFor (const Frame::Panels& frame)
{
    const auto s = frame.unitScale;
    const auto headerHeight = frame.headerBounds.getHeight();
    // The comparison is exact, so fonts are rebuilt only on a real change. The zero-initialised
    // key makes the first call build them whenever the unit or the header height is nonzero.
    if (fonts.unitScale != s || fonts.headerHeight != headerHeight)
        fonts = { s,
                  headerHeight,
                  Fonts::bold (0.38f * headerHeight),
                  Fonts::bold (0.2f * headerHeight),
                  Fonts::bold (11.8f * s),
                  Fonts::bold (11.4f * s),
                  Fonts::bold (10.9f * s),
                  Fonts::bold (9.6f * s),
                  Fonts::bold (9.4f * s) };
    return fonts;
}

void PanelPainter::paintPanels (juce::Graphics& g, const Frame::Panels& frame)
{
    const auto s = frame.unitScale;
    const auto& bounds = frame.localBounds;
    // Clamped so the interpolations below stay between black and the lit colours.
    const auto power = juce::jlimit (0.0f, 1.0f, frame.powerLevel);

    g.setGradientFill (verticalGradient (bounds, juce::Colour (0xff07090c), juce::Colour (0xff020305)));
    g.fillRect (bounds);

    // The plate is inset 13s from the backdrop. Its inner highlight sits 1.1s inside, with a
    // corner 1s smaller.
    const auto plate = bounds.reduced (13.0f * s);
    fillShadow (g, plate, 18.0f * s, 4.0f * s, juce::Colour (0x7a000000));
    auto plateFill = verticalGradient (plate, juce::Colour (0xffe0e4e9), juce::Colour (0xffa6aeb8));
    plateFill.addColour (0.5, juce::Colour (0xffc6ccd4));
    g.setGradientFill (plateFill);
    g.fillRoundedRectangle (plate, 18.0f * s);
    outline (g, plate.reduced (1.1f * s), 18.0f * s - s, s, juce::Colour (0xb8ffffff));
    outline (g, plate, 18.0f * s, 1.1f * s, juce::Colour (0x8c48515c));

    const auto header = frame.headerBounds.reduced (s);
    fillShadow (g, header, 12.0f * s, 1.8f * s, juce::Colour (0x21000000));
    g.setGradientFill (verticalGradient (header, juce::Colour (0xffdfe3e8), juce::Colour (0xffb8bfc8)));
    g.fillRoundedRectangle (header, 12.0f * s);
    outline (g, header.reduced (s), 12.0f * s - s, 0.8f * s, juce::Colour (0x6bffffff));
    outline (g, header, 12.0f * s, 0.9f * s, juce::Colour (0x8c5e6874));

    // The field's panel goes pure black with the power off.
    const auto field = frame.fieldBounds.reduced (s);
    fillShadow (g, field, 12.0f * s, 2.0f * s, juce::Colour (0x6b000000));
    g.setGradientFill (
        verticalGradient (field, juce::Colours::black.interpolatedWith (juce::Colour (0xff0a0e14), power),
                          juce::Colours::black.interpolatedWith (juce::Colour (0xff020407), power)));
    g.fillRoundedRectangle (field, 12.0f * s);
    // The outline's alpha runs from 0.2 with the power off to 0.62 at full power. The inner accent
    // ring is skipped at power 0.002 and below.
    outline (g, field, 12.0f * s, 0.9f * s, juce::Colour (0xff3f4e5e).withAlpha (0.2f + 0.42f * power));
    if (power > 0.002f)
        outline (g, field.reduced (2.0f * s), 10.0f * s, 0.8f * s, Palette::accent.withAlpha (0.06f * power));

    // The three section panels share one style, each inset 1s from its layout bounds.
    for (const auto& section : { frame.transformBounds, frame.grainEngineBounds, frame.finishingBounds })
    {
        const auto panel = section.reduced (s);
        fillShadow (g, panel, 12.0f * s, 2.0f * s, juce::Colour (0x3d000000));
        g.setGradientFill (verticalGradient (panel, juce::Colour (0xff171d26), juce::Colour (0xff0e1218)));
        g.fillRoundedRectangle (panel, 12.0f * s);
        outline (g, panel, 12.0f * s, 0.9f * s, juce::Colour (0x8c515e6e));
    }

    for (const auto& column : frame.finishingColumnBounds)
    {
        if (column.getWidth() <= 0.0f || column.getHeight() <= 0.0f)
            continue;
        const auto panel = column.reduced (s);
        g.setColour (juce::Colour (0x8a090d12));
        g.fillRoundedRectangle (panel, 8.0f * s);
        outline (g, panel, 8.0f * s, 0.7f * s, juce::Colour (0x574a5767));
    }

    // The header's texts sit right of the logo and leave room for the power button on the right.
    const auto& textFonts = fontsFor (frame);
    const auto& h = frame.headerBounds;
    // The header loses 12s on each side. The logo takes 9.5 % of the header's width, and the text
    // stops 1.15 header heights short of the right; each part is clamped so no width goes
    // negative. For a 1094 by 60 header at s = 1, the text starts at x + 115.93 and is 897.07
    // wide.
    const auto innerWidth = std::max (0.0f, h.getWidth() - 24.0f * s);
    const auto logoSlot = std::min (innerWidth, 0.095f * h.getWidth());
    const auto textX = h.getX() + 12.0f * s + logoSlot;
    const auto textWidth = (innerWidth - logoSlot) - std::min (innerWidth - logoSlot, 1.15f * h.getHeight());
    const auto textTop = h.getY() + 6.0f * s;
    const auto textHeight = std::max (0.0f, h.getHeight() - 12.0f * s);
    g.setFont (textFonts.title);
    g.setColour (juce::Colour (0xff1f262f));
    // The title takes the upper 61 % of the text band and the subtitle the remaining 39 % below
    // it.
    drawText (g, "ORVANE", { textX, textTop, textWidth, 0.61f * textHeight },
              juce::Justification::centredLeft);
    g.setFont (textFonts.subtitle);
    g.setColour (juce::Colour (0xff4b5663));
    drawText (g, "GRANULAR TRANSFORMATION ENGINE",
              { textX, textTop + 0.61f * textHeight, textWidth, 0.39f * textHeight },
              juce::Justification::centredLeft);
}

void PanelPainter::paintLabels (juce::Graphics& g, const Frame::Panels& frame)
{
    const auto s = frame.unitScale;
    const auto& textFonts = fontsFor (frame);

    g.setFont (textFonts.transformTitle);
    g.setColour (juce::Colour (0xffdae4ee));
    drawText (g, "TRANSFORM", titleArea (frame.transformBounds, s, 10.0f * s, 20.0f * s),
              juce::Justification::centred);

    g.setFont (textFonts.sectionTitle);
    g.setColour (juce::Colour (0xffcfdae5));
    drawText (g, "GRAIN ENGINE", titleArea (frame.grainEngineBounds, s, 14.0f * s, 18.0f * s),
              juce::Justification::centredLeft);
    drawText (g, "FINISHING FX", titleArea (frame.finishingBounds, s, 12.0f * s, 18.0f * s),
              juce::Justification::centredLeft);

    // The GRAIN ENGINE's captions, the finishing columns' titles, then the finishing knobs' captions.
    const auto paintCaptions = [&] (bool finishing)
    {
        // Font and colour are set inside the lambda because the column titles painted between its
        // two calls change them. Caption alpha is 0.62 with the power off and 1 at full power.
        g.setFont (textFonts.caption);
        g.setColour (juce::Colour (0xffccd9e5).withAlpha (std::min (1.0f, 0.62f + 0.38f * frame.powerLevel)));
        for (size_t i = 0; i < kPanelKnobCount; ++i)
        {
            // A knob is drawn only in the pass whose flag matches whether its section is a
            // finishing column. Knobs without a caption are skipped in both passes.
            if (kPanelKnobs[i].caption == nullptr ||
                (kPanelKnobs[i].section >= kFirstFinishingColumn) != finishing)
                continue;
            // Each caption is a strip 14s high that ends 1s above the knob and reaches 5s past it
            // on each side.
            const auto knob = frame.knobs[i].toFloat();
            drawText (
                g, kPanelKnobs[i].caption,
                { knob.getX() - 5.0f * s, knob.getY() - 15.0f * s, knob.getWidth() + 10.0f * s, 14.0f * s },
                juce::Justification::centred);
        }
    };
    paintCaptions (false);

    g.setFont (textFonts.columnTitle);
    g.setColour (juce::Colour (0xff97aabc));
    for (size_t i = 0; i < kFinishingColumnTitles.size(); ++i)
    {
        const auto column = frame.finishingColumnBounds[i].reduced (7.0f * s, 5.0f * s);
        drawText (g, kFinishingColumnTitles[i], column.withHeight (std::min (column.getHeight(), 14.0f * s)),
                  juce::Justification::centred);
    }

    paintCaptions (true);

    const auto box = frame.rateSyncBox.toFloat();
    g.setFont (textFonts.rateSync);
    g.setColour (juce::Colour (0xff9dafbf));
    // The label's box ends 5s left of the rate-sync box, and its text is right-aligned against
    // that edge.
    drawText (g, "RATE SYNC", { box.getX() - 67.0f * s, box.getY(), 62.0f * s, box.getHeight() },
              juce::Justification::centredRight);
}

void PanelPainter::paintTransformGlow (juce::Graphics& g, const Frame& frame)
{
    // It grows with the amount, from 7 % to 18 % opacity at full power, and takes the accent's hue.
    const auto& panels = frame.panels;
    const auto glow =
        panels.knobs[panelKnobIndex (Param::transform)].toFloat().expanded (10.0f * panels.unitScale);
    // At full power the value 50 gives 0.11 × 0.5 + 0.07 = 0.125. The result is clamped to 0..1,
    // and the radial gradient fades to transparent at the glow's right edge, 10s beyond the knob.
    const auto glowAlpha = (0.11f * frame.transform * 0.01f + 0.07f) * panels.powerLevel;
    g.setGradientFill (juce::ColourGradient (frame.accent.withAlpha (juce::jlimit (0.0f, 1.0f, glowAlpha)),
                                             glow.getCentre(), frame.accent.withAlpha (0.0f),
                                             { glow.getRight(), glow.getCentreY() }, true));
    g.fillEllipse (glow);
}

void PanelPainter::paintStaticLayers (juce::Graphics& g, const Frame& frame)
{
    const auto& panels = frame.panels;
    // An empty panel paints nothing and leaves the cache untouched.
    const auto area = panels.localBounds.getSmallestIntegerContainer();
    if (area.isEmpty())
        return;

    // Drawn at the display's own pixel density, so that a scaled editor stays sharp.
    const auto device =
        DevicePlacement::at (g.getInternalContext().getPhysicalPixelScaleFactor(), frame.windowPosition);
    // The image is redrawn when it is invalid, when the device placement compares different, or
    // when any value compared by Panels::operator== changes. That includes the power level, so a
    // power fade redraws it on every frame.
    if (! (cache.isValid() && device == cachedDevice && panels == cachedPanels))
    {
        // The image spans from the device origin to the scaled and offset panel's bottom-right,
        // rounded up so edge pixels are covered. It is reallocated only when that size changes;
        // otherwise it is painted over.
        const auto deviceArea = area.toFloat() * device.scale + device.offset;
        const auto width = juce::roundToInt (std::ceil (deviceArea.getRight()));
        const auto height = juce::roundToInt (std::ceil (deviceArea.getBottom()));
        if (cache.getWidth() != width || cache.getHeight() != height)
            cache = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());

        juce::Graphics layer (cache);
        // Painting through this scale and offset lets paintPanels and paintLabels work in panel
        // units.
        layer.addTransform (juce::AffineTransform::scale (device.scale).translated (device.offset));
        paintPanels (layer, panels);
        paintLabels (layer, panels);
        cachedPanels = panels;
        cachedDevice = device;
    }
    device.place (g, cache, {});
}

PanelPainter::Frame PanelPainter::frameFor (const PanelLayout& layout, juce::Rectangle<float> localBounds,
                                            float powerLevel, juce::Colour accent, float transform)
{
    // Only the fields the painters read are copied; windowPosition keeps its default here.
    Frame frame;
    auto& panels = frame.panels;
    panels.localBounds = localBounds;
    panels.unitScale = layout.unitScale;
    panels.powerLevel = powerLevel;
    panels.headerBounds = layout.headerBounds;
    panels.fieldBounds = layout.fieldBounds;
    panels.transformBounds = layout.transformBounds;
    panels.grainEngineBounds = layout.grainEngineBounds;
    panels.finishingBounds = layout.finishingBounds;
    panels.finishingColumnBounds = layout.finishingColumnBounds;
    panels.rateSyncBox = layout.rateSyncBox;
    panels.knobs = layout.knobs;
    frame.accent = accent;
    frame.transform = transform;
    return frame;
}
