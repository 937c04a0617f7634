#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

// Pictures the granular field places rather than paints: a gradient or an ellipse costs the software
// renderer far more to fill than a small image costs to copy. Each picture is drawn with the same
// filling it stands for, at the display's own pixel density, and copied onto whole physical pixels.
namespace FieldSprites
{
// Copies an image whose top left belongs at a whole physical pixel.
void place (juce::Graphics& g, const juce::Image& image, juce::Point<int> physicalTopLeft, float pixelScale);

// Shapes that move: each drawn once for every sub-pixel offset on a grid of kSteps × kSteps as it is
// first needed, so that a placed copy sits within 1/(2 kSteps) of a physical pixel of its place. The
// shapes are drawn opaque where they are most solid; the caller sets the opacity to place them with.
class MovingShapes
{
public:
    static constexpr int kSteps = 4;

    // Forgets every image, for `count` shapes; call it when anything a shape is drawn from changes.
    void reset (int count);

    // Places shape `index` centred on `centre` (in the context's units). paintShape (g, centre, scale)
    // fills the shape around `centre` in an image's pixels, with lengths multiplied by `scale`; it
    // reaches at most `radius` (in the context's units) from the centre, and must paint the same for
    // an index until the next reset.
    template <typename PaintShape>
    void place (juce::Graphics& g, float pixelScale, int index, juce::Point<float> centre, float radius,
                PaintShape&& paintShape)
    {
        const auto physical = centre * pixelScale;
        auto column = static_cast<int> (std::floor (physical.x));
        auto row = static_cast<int> (std::floor (physical.y));
        auto stepX = juce::roundToInt ((physical.x - static_cast<float> (column)) * kSteps);
        auto stepY = juce::roundToInt ((physical.y - static_cast<float> (row)) * kSteps);
        column += stepX / kSteps;
        row += stepY / kSteps;
        stepX %= kSteps;
        stepY %= kSteps;

        auto& image = images[static_cast<size_t> ((index * kSteps + stepY) * kSteps + stepX)];
        // The shape sits less than a pixel right of and below the image's middle.
        const auto margin = static_cast<int> (std::ceil (radius * pixelScale)) + 1;
        if (image.isNull())
        {
            const auto size = 2 * margin;
            image = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
            juce::Graphics sprite (image);
            paintShape (
                sprite,
                juce::Point<float> (static_cast<float> (margin) + static_cast<float> (stepX) / kSteps,
                                    static_cast<float> (margin) + static_cast<float> (stepY) / kSteps),
                pixelScale);
        }
        FieldSprites::place (g, image, { column - margin, row - margin }, pixelScale);
    }

private:
    std::vector<juce::Image> images; // kSteps × kSteps for each shape, in rows
};

// A picture that stays put, drawn into an image at its own sub-pixel place and drawn again only when
// its key changes.
template <typename Key>
class StillLayer
{
public:
    // Draws the layer, which paint (g) fills within `area` (in the context's units).
    template <typename Paint>
    void draw (juce::Graphics& g, float pixelScale, juce::Rectangle<float> area, const Key& newKey,
               Paint&& paint)
    {
        const auto physical = (area * pixelScale).getSmallestIntegerContainer().expanded (1);
        if (image.isNull() || ! (key == newKey) || pixelScale != drawnPixelScale || physical != drawnArea)
        {
            image = juce::Image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true,
                                 juce::SoftwareImageType());
            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale (pixelScale)
                                    .translated (static_cast<float> (-physical.getX()),
                                                 static_cast<float> (-physical.getY())));
            paint (layer);
            key = newKey;
            drawnPixelScale = pixelScale;
            drawnArea = physical;
        }
        g.setOpacity (1.0f);
        place (g, image, physical.getPosition(), pixelScale);
    }

private:
    juce::Image image;
    Key key {};
    float drawnPixelScale = 0.0f;
    juce::Rectangle<int> drawnArea;
};
} // namespace FieldSprites
