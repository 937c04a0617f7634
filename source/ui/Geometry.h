#pragma once

#include <cmath>
#include <juce_graphics/juce_graphics.h>

// Rounding to whole pixels, in one place for the editor and the menu bar.
namespace Geometry
{
// Halves go away from zero, unlike juce::roundToInt, which takes them to even.
inline int nearest (float x)
{
    return static_cast<int> (std::lround (x));
}

inline int nearest (double x)
{
    return static_cast<int> (std::lround (x));
}

// A rectangle taken to whole pixels, each of x, y, width and height rounded on its own (halves to even).
inline juce::Rectangle<int> roundedPositionAndSize (juce::Rectangle<float> area)
{
    return { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
             juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}
} // namespace Geometry
