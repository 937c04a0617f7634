/*
 * Finds where within a device pixel a context's origin sits, and draws images by plain copy or
 * through a transform that undoes that offset and scale.
 */
#include "editor/DevicePlacement.h"

#include <cmath>

DevicePlacement DevicePlacement::at (float scale, juce::Point<float> windowPosition)
{
    const auto onDevice = windowPosition * scale;
    // Scale 1.5 at (3, 5) gives (4.5, 7.5), so the offset is (0.5, 0.5).
    return { scale, { onDevice.x - std::floor (onDevice.x), onDevice.y - std::floor (onDevice.y) } };
}

void DevicePlacement::place (juce::Graphics& g, const juce::Image& image,
                             juce::Point<int> deviceTopLeft) const
{
    if (scale == 1.0f && offset.isOrigin())
    {
        g.drawImageAt (image, deviceTopLeft.x, deviceTopLeft.y);
        return;
    }
    const auto topLeft = deviceTopLeft.toFloat() - offset;
    g.drawImageTransformed (image, juce::AffineTransform::translation (topLeft).scaled (1.0f / scale));
}
