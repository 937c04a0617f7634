#pragma once

#include "product/ParameterTable.h"

#include <array>
#include <cstddef>

// Where a knob of the main panel sits: the TRANSFORM section, the GRAIN ENGINE grid or one of the four
// finishing columns, in the order the panel reads.
enum class PanelSection
{
    transform,
    grainEngine,
    tone,
    texture,
    space,
    output
};

inline constexpr PanelSection kFirstFinishingColumn = PanelSection::tone;
inline constexpr std::array<const char*, 4> kFinishingColumnTitles { "TONE", "TEXTURE", "SPACE", "OUTPUT" };

// The GRAIN ENGINE grid: two rows of this many knobs.
inline constexpr std::size_t kGrainEngineColumns = 6;

struct PanelKnobSpec
{
    Param param;
    const char* componentName;
    // Drawn above the knob; nullptr where the section's title names it.
    const char* caption;
    PanelSection section;
};

// Every knob of the main panel, in reading order, which is also the Tab order. A knob's place in its
// section follows its position here: GRAIN ENGINE fills two rows left to right, TONE puts its first two
// side by side and the third centred below them, the other columns stack top to bottom. The layout, the
// captions, the bindings, the Tab order and the finishing columns are all read from this table, so that
// moving a line moves the knob with everything that belongs to it.
inline constexpr std::array<PanelKnobSpec, 22> kPanelKnobs { {
    { Param::transform, "transform", nullptr, PanelSection::transform },
    { Param::grainSize, "grainSize", "SIZE", PanelSection::grainEngine },
    { Param::grainRate, "grainRate", "RATE", PanelSection::grainEngine },
    { Param::density, "density", "DENSITY", PanelSection::grainEngine },
    { Param::position, "position", "POSITION", PanelSection::grainEngine },
    { Param::jitter, "jitter", "JITTER", PanelSection::grainEngine },
    { Param::captureLength, "capture", "CAPTURE", PanelSection::grainEngine },
    { Param::drift, "drift", "DRIFT", PanelSection::grainEngine },
    { Param::reverse, "reverse", "REVERSE", PanelSection::grainEngine },
    { Param::spread, "spread", "SPREAD", PanelSection::grainEngine },
    { Param::width, "width", "WIDTH", PanelSection::grainEngine },
    { Param::feedback, "feedback", "FEEDBACK", PanelSection::grainEngine },
    { Param::smooth, "smooth", "SMOOTH", PanelSection::grainEngine },
    { Param::hpf, "hpf", "HPF", PanelSection::tone },
    { Param::lpf, "lpf", "LPF", PanelSection::tone },
    { Param::color, "color", "COLOR", PanelSection::tone },
    { Param::motion, "motion", "MOTION", PanelSection::texture },
    { Param::diffuse, "diffuse", "DIFFUSE", PanelSection::texture },
    { Param::space, "space", "AMOUNT", PanelSection::space },
    { Param::spaceSize, "spaceSize", "SIZE", PanelSection::space },
    { Param::mix, "mix", "MIX", PanelSection::output },
    { Param::output, "output", "OUTPUT", PanelSection::output },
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

constexpr std::size_t knobCountIn (PanelSection section)
{
    std::size_t count = 0;
    for (const auto& knob : kPanelKnobs)
        count += knob.section == section ? 1u : 0u;
    return count;
}

// The knob's place in its section, counted in reading order from 0.
constexpr std::size_t placeInSection (std::size_t index)
{
    std::size_t place = 0;
    for (std::size_t earlier = 0; earlier < index; ++earlier)
        place += kPanelKnobs[earlier].section == kPanelKnobs[index].section ? 1u : 0u;
    return place;
}

constexpr std::size_t finishingColumnOf (PanelSection section)
{
    return static_cast<std::size_t> (section) - static_cast<std::size_t> (kFirstFinishingColumn);
}

namespace PanelKnobTableChecks
{
// Reading order goes section by section, so that the sections' knobs stand together in the table.
constexpr bool sectionsInReadingOrder()
{
    for (std::size_t index = 1; index < kPanelKnobCount; ++index)
        if (kPanelKnobs[index].section < kPanelKnobs[index - 1].section)
            return false;
    return true;
}

constexpr bool everyKnobOnce()
{
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
        if (panelKnobIndex (kPanelKnobs[index].param) != index)
            return false;
    return true;
}

// Only the TRANSFORM knob goes without a caption: its section's title names it.
constexpr bool captionsWhereNeeded()
{
    for (const auto& knob : kPanelKnobs)
        if ((knob.caption == nullptr) != (knob.section == PanelSection::transform))
            return false;
    return true;
}

constexpr bool everyFinishingColumnFilled()
{
    for (auto column = static_cast<std::size_t> (kFirstFinishingColumn);
         column <= static_cast<std::size_t> (PanelSection::output); ++column)
        if (knobCountIn (static_cast<PanelSection> (column)) == 0)
            return false;
    return true;
}
} // namespace PanelKnobTableChecks

static_assert (PanelKnobTableChecks::sectionsInReadingOrder(), "a section's knobs stand together");
static_assert (PanelKnobTableChecks::everyKnobOnce(), "a parameter has one knob");
static_assert (PanelKnobTableChecks::captionsWhereNeeded(), "every knob but TRANSFORM has a caption");
static_assert (PanelKnobTableChecks::everyFinishingColumnFilled(), "no finishing column stands empty");
static_assert (knobCountIn (PanelSection::transform) == 1, "TRANSFORM has one knob");
static_assert (knobCountIn (PanelSection::grainEngine) <= 2 * kGrainEngineColumns, "two rows of knobs");
static_assert (knobCountIn (PanelSection::tone) == 3, "TONE has two knobs above and one below");
static_assert (kFinishingColumnTitles.size() == static_cast<std::size_t> (PanelSection::output) -
                                                    static_cast<std::size_t> (kFirstFinishingColumn) + 1,
               "one title for each finishing column");
