#pragma once

#include "menubar/GuiScalePreset.h"
#include "product/ProductInfo.h"

#include <juce_graphics/juce_graphics.h>

// The editor's size rules, as plain arithmetic on the display's work area and the product's geometry.
// Every size is at least 1 × 1. An empty work area means that no display is known, as when a host or
// the LV2 description step creates the editor without a screen: it then bounds nothing, so that the
// editor still opens at a usable size and still declares itself resizable.
namespace EditorSizing
{
struct Size
{
    int width = 0, height = 0;
    bool operator== (const Size& other) const noexcept
    {
        return width == other.width && height == other.height;
    }
};

// What the host may resize the editor to.
struct Limits
{
    int minWidth = 1, minHeight = 1, maxWidth = 1, maxHeight = 1;
};

Limits limitsFor (juce::Rectangle<int> workArea, const ProductInfo& info);

// The size a display size opens at: a share of the work area's height at the product's aspect ratio,
// scaled, and shrunk to fit the work area only when it would not fit. A size that fits is used even
// outside the resize limits.
Size defaultSize (juce::Rectangle<int> workArea, const ProductInfo& info, GuiScalePreset preset);

// The display size whose default width lies nearest to width: what a restored or host-given size
// shows as ticked.
GuiScalePreset presetNearest (juce::Rectangle<int> workArea, const ProductInfo& info, int width);

// A size the processor kept, clamped into the limits; width and height are clamped on their own.
Size restoredSize (float savedWidth, float savedHeight, const Limits& limits);

// The menu bar's share of the editor's height.
int menuBarHeight (int editorHeight, const ProductInfo& info);

// Whether a size the user dragged to is kept for the next opening: smaller than the product's
// minimum it is laid out but not kept.
bool isRecordable (int width, int height, const ProductInfo& info);
} // namespace EditorSizing
