// The main panel's layout as plain arithmetic: the reference panel to the pixel, every display size
// without overlaps, and tiny panels without negative sizes.

#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using IntArea = juce::Rectangle<int>;
using FloatArea = juce::Rectangle<float>;

// Each of the four coordinates must be within 0.01 pixel, so expected figures written to three
// decimals, such as 52.725, still match float arithmetic; SCOPED_TRACE adds the area's name to any
// failure.
void expectNear (const FloatArea& actual, const FloatArea& expected, const char* name)
{
    SCOPED_TRACE (name);
    constexpr float tolerance = 0.01f;
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

// Every component rectangle of a layout, with a name for messages.
std::vector<std::pair<juce::String, IntArea>> componentAreas (const PanelLayout& layout)
{
    // The five single controls come first, then a knob and its value label for each entry of
    // kPanelKnobs in table order; the names only label failure messages.
    std::vector<std::pair<juce::String, IntArea>> areas { { "logo", layout.logo },
                                                          { "power", layout.powerButton },
                                                          { "freeze", layout.freezeButton },
                                                          { "clear", layout.clearButton },
                                                          { "rateSync", layout.rateSyncBox } };
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        areas.emplace_back (kPanelKnobs[index].componentName, layout.knobs[index]);
        areas.emplace_back (juce::String (kPanelKnobs[index].componentName) + " label",
                            layout.valueLabels[index]);
    }
    return areas;
}

// These rectangles are painted rather than being components, and they nest (the field lies inside
// the top band), so they are checked only for non-negative sizes and never for overlaps.
std::vector<std::pair<juce::String, FloatArea>> paintedAreas (const PanelLayout& layout)
{
    std::vector<std::pair<juce::String, FloatArea>> areas {
        { "header", layout.headerBounds },
        { "topBand", layout.topBandBounds },
        { "field", layout.fieldBounds },
        { "transform", layout.transformBounds },
        { "grainEngine", layout.grainEngineBounds },
        { "finishing", layout.finishingBounds },
        { "fieldHeader", layout.fieldHeaderBounds },
    };
    for (const auto& column : layout.finishingColumnBounds)
        areas.emplace_back ("finishing column", column);
    return areas;
}
} // namespace

TEST (PanelLayout, ReferencePanelPlacesEverythingAsDesigned)
{
    // An editor of 1120 x 667 less its 60-pixel menu bar.
    const auto layout = computePanelLayout (1120, 607);
    // At the reference size the unit scale is exactly 1, so the figures below are the design's own
    // pixels.
    EXPECT_FLOAT_EQ (layout.unitScale, 1.0f);

    expectNear (layout.headerBounds, { 30.0f, 26.0f, 1060.0f, 52.725f }, "header");
    expectNear (layout.topBandBounds, { 30.0f, 85.725f, 1060.0f, 173.346f }, "top band");
    expectNear (layout.fieldBounds, { 30.0f, 85.725f, 823.1f, 173.346f }, "field");
    expectNear (layout.transformBounds, { 862.1f, 85.725f, 227.9f, 173.346f }, "transform");
    expectNear (layout.grainEngineBounds, { 30.0f, 268.071f, 651.9f, 312.929f }, "grain engine");
    expectNear (layout.finishingBounds, { 690.9f, 268.071f, 399.1f, 312.929f }, "finishing");
    expectNear (layout.fieldHeaderBounds, { 44.0f, 95.725f, 795.1f, 28.0f }, "field header");
    // The four columns fill the finishing section with 9-pixel margins and 4-pixel gaps: 125.494 +
    // 3 × 81.202 + 3 × 4 + 2 × 9 = 399.1, the section's width.
    const auto columnWidths = std::array<float, 4> { 125.494f, 81.202f, 81.202f, 81.202f };
    // The first column starts 9 pixels inside the section's left edge of 690.9.
    auto columnX = 699.9f;
    for (std::size_t column = 0; column < 4; ++column)
    {
        expectNear (layout.finishingColumnBounds[column],
                    { columnX, 308.071f, columnWidths[column], 263.929f }, "finishing column");
        // The next column starts one width plus the gap further on, e.g. 699.9 + 125.494 + 4 =
        // 829.394 for the second.
        columnX += columnWidths[column] + 4.0f;
    }

    // Each computed integer rectangle is paired with the design's, and EXPECT_EQ demands an exact
    // match to the pixel.
    const struct
    {
        const char* name;
        IntArea actual, expected;
    } components[] = {
        { "logo", layout.logo, { 42, 34, 37, 37 } },
        { "power", layout.powerButton, { 1041, 34, 37, 37 } },
        { "transform", layout.knobFor (Param::transform), { 940, 118, 73, 73 } },
        { "transform label", layout.valueLabelFor (Param::transform), { 936, 195, 80, 18 } },
        { "freeze", layout.freezeButton, { 876, 218, 97, 31 } },
        { "clear", layout.clearButton, { 979, 218, 97, 31 } },
        { "rateSync", layout.rateSyncBox, { 563, 280, 106, 25 } },
        { "grainSize", layout.knobFor (Param::grainSize), { 50, 331, 85, 85 } },
        { "grainSize label", layout.valueLabelFor (Param::grainSize), { 53, 421, 80, 18 } },
        { "drift", layout.knobFor (Param::drift), { 50, 462, 85, 85 } },
        { "drift label", layout.valueLabelFor (Param::drift), { 53, 552, 80, 18 } },
        { "hpf", layout.knobFor (Param::hpf), { 708, 363, 49, 49 } },
        { "lpf", layout.knobFor (Param::lpf), { 768, 363, 49, 49 } },
        { "color", layout.knobFor (Param::color), { 732, 472, 61, 61 } },
        { "motion", layout.knobFor (Param::motion), { 839, 356, 63, 63 } },
        { "motion label", layout.valueLabelFor (Param::motion), { 835, 428, 69, 18 } },
        { "diffuse", layout.knobFor (Param::diffuse), { 839, 471, 63, 63 } },
    };
    // The name is streamed into the message because the struct array gives no other clue to which
    // entry failed.
    for (const auto& component : components)
        EXPECT_EQ (component.actual, component.expected) << component.name;

    // The grid's columns repeat at one cell's pitch, its rows at one row's pitch.
    EXPECT_EQ (layout.knobFor (Param::smooth).getX() - layout.knobFor (Param::drift).getX(),
               layout.knobFor (Param::captureLength).getX() - layout.knobFor (Param::grainSize).getX());
    // Only the spacing of these two knobs is checked, not their absolute positions: the step from
    // drift to smooth must equal the step from grainSize to captureLength, and captureLength must
    // share grainSize's row.
    EXPECT_EQ (layout.knobFor (Param::captureLength).getY(), layout.knobFor (Param::grainSize).getY());

    // Both font heights are checked with EXPECT_FLOAT_EQ, so at unit scale they must be exactly
    // these values.
    EXPECT_FLOAT_EQ (layout.valueLabelFontHeight, 10.7f);
    EXPECT_FLOAT_EQ (layout.transformLabelFontHeight, 12.0f);
}

// From the smallest to the largest editor, at its aspect ratio and below its menu bar: every control
// lies inside the panel and in its own place.
TEST (PanelLayout, ControlsStayInsideThePanelAndApartAtEveryDisplaySize)
{
    // The widths run from the smallest editor (441) to the largest (1840), with the reference
    // width of 1120 among them.
    for (const auto width : { 441, 560, 629, 881, 944, 1120, 1258, 1573, 1840 })
    {
        // The editor's height follows from the aspect ratio of 1.68, e.g. 1120 / 1.68 = 666.67,
        // rounded to 667.
        const auto editorHeight = static_cast<int> (std::lround (width / 1.68));
        // The menu bar takes 9 % of the editor's height, rounded: 667 × 0.09 = 60.03 gives 60,
        // which leaves the reference panel's 607.
        const auto height =
            editorHeight - static_cast<int> (std::lround (static_cast<float> (editorHeight) * 0.09f));
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        const auto layout = computePanelLayout (width, height);
        const IntArea panel { 0, 0, width, height };

        const auto areas = componentAreas (layout);
        // Each pair is tested once; contains requires the whole rectangle to lie inside the panel,
        // and isEmpty rejects zero-sized controls.
        for (std::size_t first = 0; first < areas.size(); ++first)
        {
            EXPECT_TRUE (panel.contains (areas[first].second)) << areas[first].first;
            EXPECT_FALSE (areas[first].second.isEmpty()) << areas[first].first;
            for (auto second = first + 1; second < areas.size(); ++second)
                EXPECT_FALSE (areas[first].second.intersects (areas[second].second))
                    << areas[first].first << " overlaps " << areas[second].first;
        }

        for (std::size_t index = 0; index < kPanelKnobCount; ++index)
        {
            const auto& knob = layout.knobs[index];
            // Knobs must be square at every size.
            EXPECT_EQ (knob.getWidth(), knob.getHeight()) << kPanelKnobs[index].componentName;
            // A label only has to start below its knob's centre, not below its bottom edge.
            EXPECT_GT (layout.valueLabels[index].getY(), knob.getCentreY())
                << "a value label sits under its knob: " << kPanelKnobs[index].componentName;
        }
    }
}

TEST (PanelLayout, TinyPanelsGiveZeroSizesNeverNegativeOnes)
{
    // The sizes include a zero panel, a one-pixel panel, and panels tiny in one direction while
    // full size in the other.
    const std::pair<int, int> sizes[] = { { 0, 0 },   { 1, 1 },     { 3, 200 },  { 40, 20 },
                                          { 200, 3 }, { 1120, 10 }, { 10, 607 }, { 1120, 0 } };
    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        const auto layout = computePanelLayout (width, height);
        // A negative width or height would show that an inset or margin was subtracted without
        // first being clamped.
        for (const auto& [name, area] : paintedAreas (layout))
        {
            EXPECT_GE (area.getWidth(), 0.0f) << name;
            EXPECT_GE (area.getHeight(), 0.0f) << name;
        }
        for (const auto& [name, area] : componentAreas (layout))
        {
            EXPECT_GE (area.getWidth(), 0) << name;
            EXPECT_GE (area.getHeight(), 0) << name;
        }
    }

    // At 0 × 0 every control must also be empty, and isEmpty already counts a zero width or a zero
    // height as empty.
    const auto empty = computePanelLayout (0, 0);
    for (const auto& [name, area] : componentAreas (empty))
        EXPECT_TRUE (area.isEmpty()) << name;
}
