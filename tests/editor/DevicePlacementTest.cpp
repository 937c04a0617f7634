// An image placed through DevicePlacement is copied pixel for pixel onto the device, wherever between
// device pixels the context's origin falls: the framework would otherwise resample it, blurring it and
// costing several times as much.

#include "editor/DevicePlacement.h"

#include <gtest/gtest.h>

namespace
{
// Every menu bar height up to 120 units at the display scales a desktop offers, and a panel further
// right in its window: most put the origin between device pixels.
TEST (DevicePlacement, CopiesImagesOntoWholeDevicePixels)
{
    juce::Random random (7);
    juce::Image picture (juce::Image::ARGB, 9, 7, true, juce::SoftwareImageType());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y,
                                juce::Colour (static_cast<juce::uint32> (random.nextInt())).withAlpha (1.0f));

    for (const auto scale : { 1.0f, 1.25f, 1.3333f, 1.5f, 1.75f, 2.0f })
        for (int windowY = 0; windowY <= 120; ++windowY)
        {
            const juce::Point<float> windowPosition (static_cast<float> (windowY % 7),
                                                     static_cast<float> (windowY));
            SCOPED_TRACE (juce::String (scale) + " at " + windowPosition.toString());
            const auto toDevice = juce::AffineTransform::translation (windowPosition).scaled (scale);
            const auto origin = windowPosition * scale;
            const juce::Point<int> wholeOrigin (static_cast<int> (std::floor (origin.x)),
                                                static_cast<int> (std::floor (origin.y)));
            const juce::Point<int> topLeft (5, 4); // relative to the whole pixel at or before the origin

            juce::Image device (juce::Image::ARGB, wholeOrigin.x + 32, wholeOrigin.y + 32, true,
                                juce::SoftwareImageType());
            {
                juce::Graphics g (device);
                g.addTransform (toDevice);
                DevicePlacement::at (g.getInternalContext().getPhysicalPixelScaleFactor(), windowPosition)
                    .place (g, picture, topLeft);
            }
            int differing = 0;
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                {
                    const auto at = wholeOrigin + topLeft + juce::Point<int> (x, y);
                    differing += device.getPixelAt (at.x, at.y) != picture.getPixelAt (x, y) ? 1 : 0;
                }
            EXPECT_EQ (differing, 0);
        }
}
} // namespace
