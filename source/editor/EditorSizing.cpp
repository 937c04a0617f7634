/*
 * Turns the work area and the product geometry into resize limits, an opening size per scale
 * preset, a restored size and a menu-bar height. The limits bound the width first and derive
 * heights through the aspect ratio. defaultSize builds on limitsFor, presetNearest calls
 * defaultSize once per preset, and restoredSize clamps into limits the caller passes in.
 */
#include "editor/EditorSizing.h"

#include "ui/Geometry.h"

#include <cmath>
#include <limits>

namespace
{
using Geometry::nearest;

double aspectRatioOf (const ProductInfo& info)
{
    // The ratio is floored at 0.1 so the divisions by it stay finite even for a zero or negative
    // ratio.
    return std::max (static_cast<double> (info.aspectRatio), 0.1);
}

int clampWidth (int width, const EditorSizing::Limits& limits)
{
    return width < limits.minWidth ? limits.minWidth : std::min (limits.maxWidth, width);
}
} // namespace

namespace EditorSizing
{
Limits limitsFor (juce::Rectangle<int> workArea, const ProductInfo& info)
{
    const auto ratio = aspectRatioOf (info);
    const auto productMaximum = nearest (static_cast<double> (info.maximumWidth));
    Limits limits;
    limits.maxWidth =
        std::max (1, workArea.isEmpty() ? productMaximum : std::min (workArea.getWidth(), productMaximum));
    // Capped by the maximum, so a narrow work area never leaves the minimum above the maximum.
    limits.minWidth =
        std::max (1, std::min (limits.maxWidth, nearest (static_cast<double> (info.minimumWidth))));
    limits.minHeight = std::max (1, nearest (limits.minWidth / ratio));
    limits.maxHeight = std::max (limits.minHeight, nearest (limits.maxWidth / ratio));
    return limits;
}

Size defaultSize (juce::Rectangle<int> workArea, const ProductInfo& info, GuiScalePreset preset)
{
    const auto ratio = aspectRatioOf (info);
    const auto limits = limitsFor (workArea, info);
    const auto areaWidth = workArea.getWidth();
    const auto areaHeight = workArea.getHeight();

    // The product is taken in single precision, then rounded with halves to even.
    const auto unclamped = juce::roundToInt (static_cast<float> (areaHeight) * info.defaultHeightFraction *
                                             static_cast<float> (ratio));
    const auto width = clampWidth (unclamped, limits);
    const auto height = std::max (1, nearest (width / ratio));

    const auto scale = GuiScale::factor (preset);
    const Size scaled { std::max (1, nearest (width * scale)), std::max (1, nearest (height * scale)) };
    // An empty work area bounds nothing, so the scaled size is returned as it is.
    if (workArea.isEmpty() || (scaled.width <= areaWidth && scaled.height <= areaHeight))
        return scaled;

    // The tighter of the two fits wins: a 1200 × 800 size in a 1000 × 600 area shrinks by 0.75.
    const auto shrink = std::min ({ static_cast<double> (areaHeight) / scaled.height,
                                    static_cast<double> (areaWidth) / scaled.width, 1.0 });
    Size fitted;
    fitted.width = clampWidth (std::max (1, nearest (scaled.width * shrink)), limits);
    fitted.height = std::max (1, nearest (fitted.width / ratio));
    // Clamping up to the minimum width can make the height overflow; the height then fills the
    // area and the width follows the ratio, capped only by the maximum.
    if (fitted.height > areaHeight)
    {
        fitted.height = std::max (1, areaHeight);
        fitted.width = std::max (1, std::min (limits.maxWidth, nearest (areaHeight * ratio)));
    }
    return fitted;
}

GuiScalePreset presetNearest (juce::Rectangle<int> workArea, const ProductInfo& info, int width)
{
    auto nearestPreset = GuiScalePreset::percent100;
    auto nearestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < GuiScale::numPresets; ++index)
    {
        const auto preset = GuiScale::fromIndex (index);
        const auto distance = std::abs (defaultSize (workArea, info, preset).width - width);
        // The strict comparison keeps the earlier preset on a tie.
        if (distance < nearestDistance)
        {
            nearestPreset = preset;
            nearestDistance = distance;
        }
    }
    return nearestPreset;
}

Size restoredSize (float savedWidth, float savedHeight, const Limits& limits)
{
    const auto width = clampWidth (juce::roundToInt (savedWidth), limits);
    // Clamped apart from the width, so the restored size may depart from the aspect ratio.
    const auto height = juce::jlimit (limits.minHeight, limits.maxHeight, juce::roundToInt (savedHeight));
    return { width, height };
}

int menuBarHeight (int editorHeight, const ProductInfo& info)
{
    return nearest (static_cast<float> (editorHeight) * info.menuBarHeightFraction);
}

bool isRecordable (int width, int height, const ProductInfo& info)
{
    // Uses the product's minimum, not the work-area limits, so the display does not change what is
    // kept.
    const auto minimumWidth = juce::roundToInt (info.minimumWidth);
    const auto minimumHeight =
        std::max (1, nearest (static_cast<double> (info.minimumWidth) / aspectRatioOf (info)));
    return width >= minimumWidth && height >= minimumHeight;
}
} // namespace EditorSizing
