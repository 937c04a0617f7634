#pragma once

#include "editor/DevicePlacement.h"

#include <juce_graphics/juce_graphics.h>
#include <vector>

// Pictures the granular field places rather than paints: a gradient or an ellipse costs the software
// renderer far more to fill than a small image costs to copy. Each picture is drawn with the same
// filling it stands for, at the display's own pixel density, and copied onto whole device pixels.
namespace FieldSprites
{
// Shapes that move: each drawn once for every sub-pixel offset on a grid of n × n as it is first
// needed, so that a placed copy sits within 1/(2n) of a device pixel of its place. A shape whose pixels
// change little across a pixel needs few offsets: each gets as many as keep it within a level of where
// it belongs, at most kMostSteps, and the largest give some up while all the images together would
// take more than a budget. The shapes are drawn opaque where they are most solid; the caller sets the
// opacity to place them with.
class MovingShapes
{
public:
    static constexpr int kMostSteps = 4;

    struct Shape
    {
        float radius;         // how far it reaches from its centre, in the context's units
        float levelsPerPixel; // the most a channel changes across one device pixel where it is placed
    };

    // Forgets every image and picks the offsets of each shape, drawn at `pixelScale` device pixels per
    // unit; call it when anything a shape is drawn from changes.
    void reset (const std::vector<Shape>& shapes, float pixelScale, std::size_t budgetBytes);

    // What the images drawn so far take, in bytes.
    std::size_t imageBytes() const;

    // Places shape `index` centred on `centre` (in the context's units). paintShape (g, centre, scale)
    // fills the shape around `centre` in an image's pixels, with lengths multiplied by `scale`; it
    // reaches at most the shape's radius from the centre, and must paint the same for an index until
    // the next reset.
    template <typename PaintShape>
    void place (juce::Graphics& g, const DevicePlacement& device, int index, juce::Point<float> centre,
                PaintShape&& paintShape)
    {
        const auto& slot = slots[static_cast<size_t> (index)];
        const auto steps = slot.steps;
        const auto physical = device.toDevice (centre);
        auto column = static_cast<int> (std::floor (physical.x));
        auto row = static_cast<int> (std::floor (physical.y));
        auto stepX =
            juce::roundToInt ((physical.x - static_cast<float> (column)) * static_cast<float> (steps));
        auto stepY = juce::roundToInt ((physical.y - static_cast<float> (row)) * static_cast<float> (steps));
        column += stepX / steps;
        row += stepY / steps;
        stepX %= steps;
        stepY %= steps;

        auto& image = images[static_cast<size_t> (slot.firstImage + stepY * steps + stepX)];
        // The shape sits less than a pixel right of and below the image's middle.
        const auto margin = slot.margin;
        if (image.isNull())
        {
            const auto size = 2 * margin;
            image = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
            juce::Graphics sprite (image);
            const auto offset = [steps, margin] (int step)
            { return static_cast<float> (margin) + static_cast<float> (step) / static_cast<float> (steps); };
            paintShape (sprite, juce::Point<float> (offset (stepX), offset (stepY)), device.scale);
        }
        device.place (g, image, { column - margin, row - margin });
    }

private:
    struct Slot
    {
        int steps, firstImage, margin;
    };
    std::vector<Slot> slots;         // one for each shape
    std::vector<juce::Image> images; // steps × steps for each shape, in rows
};

// A picture that stays put, drawn into an image at its own sub-pixel place and drawn again only when
// its key changes.
template <typename Key>
class StillLayer
{
public:
    // Draws the layer, which paint (g) fills within `area` (in the context's units).
    template <typename Paint>
    void draw (juce::Graphics& g, const DevicePlacement& device, juce::Rectangle<float> area,
               const Key& newKey, Paint&& paint)
    {
        const auto physical =
            (area * device.scale + device.offset).getSmallestIntegerContainer().expanded (1);
        if (image.isNull() || ! (key == newKey) || device != drawnDevice || physical != drawnArea)
        {
            image = juce::Image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true,
                                 juce::SoftwareImageType());
            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale (device.scale)
                                    .translated (device.offset - physical.getPosition().toFloat()));
            paint (layer);
            key = newKey;
            drawnDevice = device;
            drawnArea = physical;
        }
        g.setOpacity (1.0f);
        device.place (g, image, physical.getPosition());
    }

    std::size_t imageBytes() const
    {
        return static_cast<std::size_t> (image.getWidth() * image.getHeight() * 4);
    }

private:
    juce::Image image;
    Key key {};
    DevicePlacement drawnDevice;
    juce::Rectangle<int> drawnArea;
};
} // namespace FieldSprites
