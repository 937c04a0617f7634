#include "editor/FieldSprites.h"

namespace FieldSprites
{
void place (juce::Graphics& g, const juce::Image& image, juce::Point<int> physicalTopLeft, float pixelScale)
{
    if (pixelScale == 1.0f)
        g.drawImageAt (image, physicalTopLeft.x, physicalTopLeft.y);
    else
        g.drawImageTransformed (
            image, juce::AffineTransform::translation (physicalTopLeft.toFloat()).scaled (1.0f / pixelScale));
}

void MovingShapes::reset (int count)
{
    images.clear();
    images.resize (static_cast<size_t> (count * kSteps * kSteps));
}
} // namespace FieldSprites
