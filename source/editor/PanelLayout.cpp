/*
 * Turns the panel's width and height into a rectangle for each control and section.
 * computePanelLayout takes the unit s from panelUnitScale (width) and multiplies nearly every
 * length by it. It peels the header, the top band (field plus TRANSFORM), the GRAIN ENGINE area
 * and the finishing area off the content, in that order. The section functions then place knobs,
 * value labels and buttons through a LayoutBuilder, which writes into the same PanelLayout. Knobs
 * are found by scanning kPanelKnobs for their section, so a knob's line in that table decides its
 * cell. Many lengths pass through std::min or notNegative, so a small panel gives shrunken or
 * empty rectangles instead of negative sizes.
 */
#include "editor/PanelLayout.h"

#include "editor/GranularField.h"
#include "ui/Geometry.h"

#include <algorithm>

namespace
{
using Area = juce::Rectangle<float>;

// Clamps sizes that subtract margins from areas that may be too small to hold them.
float notNegative (float value)
{
    return std::max (0.0f, value);
}

// Calls visit (index, place) for every knob of a section, in reading order.
template <typename Visit>
void forEachKnobIn (PanelSection section, Visit visit)
{
    // place counts only earlier knobs of the same section: for TONE, hpf gets 0, lpf 1 and color
    // 2, although their table indices are 13, 14 and 15.
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
        if (kPanelKnobs[index].section == section)
            visit (index, placeInSection (index));
}

// Places every control of the panel for one unit scale s.
class LayoutBuilder
{
public:
    // Holds a reference to the layout being filled, so it must not outlive the PanelLayout passed
    // in.
    LayoutBuilder (PanelLayout& layoutToFill, float unitScale)
        : layout (layoutToFill)
        , s (unitScale)
    {
    }

    void placeKnob (std::size_t index, Area knob, Area valueLabelRegion)
    {
        layout.knobs[index] = Geometry::roundedPositionAndSize (knob);
        layout.valueLabels[index] = Geometry::roundedPositionAndSize (valueLabelArea (valueLabelRegion));
    }

    // A label of at most 80s by 18s, centred on its region.
    Area valueLabelArea (Area region) const
    {
        const auto width = std::min (80.0f * s, region.getWidth());
        // The label stays 18s tall whatever the region's height, centred on it, so it can overhang
        // a short strip. With s = 1 and a region 100 wide centred at (50, 30): width 80, x 10, y
        // 21.
        return { region.getCentreX() - width / 2.0f, region.getCentreY() - 9.0f * s, width, 18.0f * s };
    }

    // Caption strip on top, label strip at the bottom, the knob centred in what lies between.
    void placeKnobInCell (std::size_t index, Area cell)
    {
        // With s = 1 and a 60 by 80 cell: inner is 58 by 78, caption 14, rest 64, labelStrip 19,
        // knobHeight 64 - 19 - 1 = 44, size min (43.56, 52.78) = 43.56.
        const auto inner = cell.reduced (s, s);
        const auto caption = std::min (inner.getHeight(), 14.0f * s);
        const auto rest = inner.getHeight() - caption;
        const auto labelStrip = std::min (rest, 19.0f * s);
        // Leaves a gap of up to s between the knob band and the label strip; the gap shrinks to 0
        // before the knob band does.
        const auto knobHeight = rest - labelStrip - std::min (rest - labelStrip, s);
        const auto size = notNegative (std::min (0.99f * knobHeight, 0.91f * inner.getWidth()));
        const Area knob { inner.getX() + inner.getWidth() / 2.0f - size / 2.0f,
                          inner.getY() + caption + knobHeight / 2.0f - size / 2.0f, size, size };
        placeKnob (
            index, knob,
            { inner.getX(), inner.getY() + caption + rest - labelStrip, inner.getWidth(), labelStrip });
    }

    // The section's knobs stacked top to bottom.
    void layoutKnobColumn (Area column, PanelSection section)
    {
        const auto inner = column.reduced (5.0f * s, 5.0f * s);
        const auto title = std::min (inner.getHeight(), 21.0f * s);
        const auto count = static_cast<float> (knobCountIn (section));
        const auto below = inner.getHeight() - title;
        // The column ends 5s short of its panel; the cells start right under the title strip.
        const auto cellHeight =
            notNegative ((below - std::min (below, 5.0f * s) - std::max (count - 1.0f, 0.0f) * 2.0f * s) /
                         std::max (count, 1.0f));
        auto top = inner.getY() + title;
        forEachKnobIn (section,
                       [&] (std::size_t index, std::size_t)
                       {
                           placeKnobInCell (index, { inner.getX(), top, inner.getWidth(), cellHeight });
                           top += cellHeight + 2.0f * s;
                       });
    }

    // The first two TONE knobs side by side, the third centred below them.
    void layoutToneColumn (Area column)
    {
        const auto inner = column.reduced (5.0f * s, 5.0f * s);
        const auto title = std::min (inner.getHeight(), 21.0f * s);
        const auto below = inner.getHeight() - title;
        const auto rows = below - std::min (below, 5.0f * s);
        // The upper row takes half of the rows minus a 2s gap; the lower row gets whatever
        // remains, so the two rows and the gap fill rows exactly.
        const auto upper = notNegative (std::min (rows, (rows - 2.0f * s) / 2.0f));
        const auto rowGap = std::min (rows - upper, 2.0f * s);
        const auto lower = rows - upper - rowGap;
        const auto width = inner.getWidth();
        const auto half = notNegative (std::min (width, (width - 3.0f * s) / 2.0f));
        const auto gap = std::min (width - half, 3.0f * s);
        const auto top = inner.getY() + title;

        // The third cell is 0.6 of the width, starting 0.2 of the width in, so it sits centred
        // under the two upper cells.
        const std::array<Area, 3> cells { { { inner.getX(), top, half, upper },
                                            { inner.getX() + half + gap, top, width - half - gap, upper },
                                            { inner.getX() + 0.5f * width - 0.3f * width,
                                              top + upper + rowGap, 0.6f * width, lower } } };
        // cells is indexed by place, so TONE must hold exactly three knobs; the static_assert
        // beside kPanelKnobs keeps that true.
        forEachKnobIn (PanelSection::tone,
                       [&] (std::size_t index, std::size_t place) { placeKnobInCell (index, cells[place]); });
    }

    // Two rows, each cell a caption strip, the knob and a label strip.
    void layoutKnobGrid (Area grid)
    {
        // Six columns have five 4s gaps between them, hence the 20s taken off before dividing.
        // With s = 1 and a grid 620 wide: cellWidth 100, innerWidth 97, cells starting at x + 1.5,
        // x + 105.5 and so on; the 1.5s inset halves the 3s trimmed from innerWidth.
        const auto cellWidth = (grid.getWidth() - 5.0f * 4.0f * s) / static_cast<float> (kGrainEngineColumns);
        const auto rowHeight = (grid.getHeight() - 2.0f * s) / 2.0f;
        const auto innerWidth = notNegative (cellWidth - 3.0f * s);
        const auto innerHeight = notNegative (rowHeight - 2.0f * s);
        const auto caption = std::min (innerHeight, 15.0f * s);
        const auto rest = innerHeight - caption;
        const auto labelStrip = std::min (rest, 19.0f * s);
        const auto knobHeight = rest - labelStrip - std::min (rest - labelStrip, s);
        const auto size = notNegative (std::min (0.98f * knobHeight, 0.86f * innerWidth));

        forEachKnobIn (
            PanelSection::grainEngine,
            [&] (std::size_t index, std::size_t place)
            {
                // Fills the top row first: DRIFT, at place 6, lands in column 0 of row 1.
                const auto column = static_cast<float> (place % kGrainEngineColumns);
                const auto row = static_cast<float> (place / kGrainEngineColumns);
                const auto cellX = grid.getX() + column * (cellWidth + 4.0f * s) + 1.5f * s;
                const auto rowTop = grid.getY() + row * (rowHeight + 2.0f * s);
                const auto knobTop = rowTop + s + caption;
                const Area knob { cellX + innerWidth / 2.0f - size / 2.0f,
                                  knobTop + knobHeight / 2.0f - size / 2.0f, size, size };
                placeKnob (index, knob, { cellX, knobTop + rest - labelStrip, innerWidth, labelStrip });
            });
    }

private:
    PanelLayout& layout;
    const float s;
};

void layoutHeader (PanelLayout& layout, float s)
{
    const auto header = layout.headerBounds;
    const auto inner = header.reduced (12.0f * s, 6.0f * s);
    const auto middle = inner.getY() + inner.getHeight() / 2.0f;

    // The logo is a square at the left end, at most 8.5 % of the header's width wide and 92 % of
    // the inner height tall.
    const auto logoSlot = std::min (inner.getWidth(), 0.085f * header.getWidth());
    const auto logo = std::min (0.92f * inner.getHeight(), logoSlot);
    layout.logo = Geometry::roundedPositionAndSize ({ inner.getX(), middle - logo / 2.0f, logo, logo });

    // The power button is a square at the right end, at most 45s on a side.
    const auto power = std::min (45.0f * s, 0.9f * inner.getHeight());
    layout.powerButton =
        Geometry::roundedPositionAndSize ({ inner.getRight() - power, middle - power / 2.0f, power, power });
}

// From the top: the title, the knob, its value label, then the FREEZE and CLEAR buttons.
void layoutTransformSection (PanelLayout& layout, LayoutBuilder& builder, float s)
{
    const auto inner = layout.transformBounds.reduced (12.0f * s, 9.0f * s);
    const auto title = std::min (inner.getHeight(), 23.0f * s);
    const auto belowTitle = inner.getHeight() - title;
    // From the bottom up: the button row of up to 33s, a 4s gap, the label strip of up to 19s, a
    // 2s gap, and the knob band takes the rest below the title.
    const auto buttonRow = std::min (belowTitle, 33.0f * s);
    const auto aboveButtons = belowTitle - buttonRow - std::min (belowTitle - buttonRow, 4.0f * s);
    const auto labelStrip = std::min (aboveButtons, 19.0f * s);
    const auto knobArea = aboveButtons - labelStrip - std::min (aboveButtons - labelStrip, 2.0f * s);
    const auto top = inner.getY() + title;

    const auto knob = notNegative (std::min (0.98f * knobArea, 0.94f * inner.getWidth()));
    forEachKnobIn (PanelSection::transform,
                   [&] (std::size_t index, std::size_t)
                   {
                       builder.placeKnob (
                           index,
                           { inner.getX() + inner.getWidth() / 2.0f - knob / 2.0f,
                             top + knobArea / 2.0f - knob / 2.0f, knob, knob },
                           { inner.getX(), top + aboveButtons - labelStrip, inner.getWidth(), labelStrip });
                   });

    const auto buttons =
        Area { inner.getX(), top + belowTitle - buttonRow, inner.getWidth(), buttonRow }.reduced (2.0f * s,
                                                                                                  s);
    // FREEZE gets half of the row less 3s and CLEAR the remainder after the 6s gap, so the two
    // always fill the row between them.
    const auto freezeWidth =
        notNegative (std::min (buttons.getWidth(), (buttons.getWidth() - 6.0f * s) / 2.0f));
    const auto gap = std::min (buttons.getWidth() - freezeWidth, 6.0f * s);
    layout.freezeButton = Geometry::roundedPositionAndSize (buttons.withWidth (freezeWidth));
    layout.clearButton =
        Geometry::roundedPositionAndSize (buttons.withX (buttons.getX() + freezeWidth + gap)
                                              .withWidth (buttons.getWidth() - freezeWidth - gap));
}

// The title row with the rate-sync box at its right end, the knob grid below.
void layoutGrainEngineSection (PanelLayout& layout, LayoutBuilder& builder, float s)
{
    const auto inner = layout.grainEngineBounds.reduced (12.0f * s, 9.0f * s);
    const auto title = std::min (inner.getHeight(), 31.0f * s);
    const auto boxWidth = std::min (inner.getWidth(), 108.0f * s);
    // The box is right-aligned in the title row, at most 108s wide, inset by s at each side and by
    // 3s at top and bottom.
    layout.rateSyncBox = Geometry::roundedPositionAndSize (
        { inner.getRight() - boxWidth + s, inner.getY() + 3.0f * s, notNegative (boxWidth - 2.0f * s),
          notNegative (title - 6.0f * s) });

    const auto drop = std::min (inner.getHeight() - title, 3.0f * s);
    builder.layoutKnobGrid (inner.withTrimmedTop (title + drop));
}

// Four columns: TONE takes 34 % of the width, the other three 22 % each, 4s apart.
void layoutFinishingSection (PanelLayout& layout, LayoutBuilder& builder, float s)
{
    const auto inner = layout.finishingBounds.reduced (9.0f * s, 9.0f * s);
    const auto title = std::min (inner.getHeight(), 31.0f * s);
    // spread is the width left after the three 4s gaps. The fourth share is computed as the
    // remainder so that the four shares add up to spread exactly.
    const auto spread = inner.getWidth() - 12.0f * s;
    const std::array<float, 4> shares { 0.34f * spread, 0.22f * spread, 0.22f * spread,
                                        spread - 0.34f * spread - 0.22f * spread - 0.22f * spread };

    // rest tracks the width still free, so no column or gap can extend past the inner area's right
    // edge, even when s is large against the width.
    auto rest = inner.getWidth();
    auto x = inner.getX();
    for (std::size_t column = 0; column < shares.size(); ++column)
    {
        if (column > 0)
        {
            const auto gap = std::min (rest, 4.0f * s);
            x += gap;
            rest -= gap;
        }
        const auto width = notNegative (std::min (rest, shares[column]));
        layout.finishingColumnBounds[column] = { x, inner.getY() + title, width, inner.getHeight() - title };
        x += width;
        rest -= width;
    }

    for (std::size_t column = 0; column < layout.finishingColumnBounds.size(); ++column)
    {
        // Adding the column index to kFirstFinishingColumn relies on TONE, TEXTURE, SPACE and
        // OUTPUT following one another in PanelSection in column order.
        const auto section =
            static_cast<PanelSection> (static_cast<std::size_t> (kFirstFinishingColumn) + column);
        if (section == PanelSection::tone)
            builder.layoutToneColumn (layout.finishingColumnBounds[column]);
        else
            builder.layoutKnobColumn (layout.finishingColumnBounds[column], section);
    }
}
} // namespace

PanelLayout computePanelLayout (int width, int height)
{
    PanelLayout layout;
    const auto s = panelUnitScale (width);
    layout.unitScale = s;

    // The two reductions together inset the content by 30s on the left and right and by 26s on the
    // top and bottom.
    auto content = Area { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) }
                       .reduced (13.0f * s, 13.0f * s)
                       .reduced (17.0f * s, 13.0f * s);
    // Each removeFromTop takes its share of what is left, so order matters: with 1000 of content
    // height at s = 1, the header gets 95, the gap 7, and the top band 35 % of 898, about 314.
    layout.headerBounds = content.removeFromTop (0.095f * content.getHeight());
    content.removeFromTop (7.0f * s);
    layout.topBandBounds = content.removeFromTop (0.35f * content.getHeight());
    content.removeFromTop (9.0f * s);
    layout.grainEngineBounds = content.removeFromLeft (0.615f * content.getWidth());
    content.removeFromLeft (9.0f * s);
    layout.finishingBounds = content;

    auto topBand = layout.topBandBounds;
    layout.transformBounds = topBand.removeFromRight (0.215f * topBand.getWidth());
    topBand.removeFromRight (9.0f * s);
    layout.fieldBounds = topBand;
    // The field's title row comes from GranularField::layoutFor on the same bounds and unit, so
    // the panel and the field agree on where that row sits.
    layout.fieldHeaderBounds = GranularField::layoutFor (layout.fieldBounds, s).titleRow;

    LayoutBuilder builder (layout, s);
    // These calls read the section bounds set above, so they must come after the content is split.
    layoutHeader (layout, s);
    layoutTransformSection (layout, builder, s);
    layoutGrainEngineSection (layout, builder, s);
    layoutFinishingSection (layout, builder, s);

    // The value labels' font follows the unit scale like every length, so text keeps its
    // proportion to the knobs at any width.
    layout.valueLabelFontHeight = 10.7f * s;
    layout.transformLabelFontHeight = 12.0f * s;
    return layout;
}
