#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a context's units fall on the device: lengths are `scale` device pixels long, and the context's
// origin lies `offset` device pixels right of and below a whole device pixel. The software renderer
// copies an image whose pixels land on whole device pixels; anywhere else it resamples the image, which
// costs several times more and comes out differently depending on where the repaint area starts.
struct DevicePlacement
{
    float scale = 1.0f;
    juce::Point<float> offset;

    // For a context with a physical pixel scale of `scale` whose origin sits at `windowPosition` of its
    // window's units; the window's own origin is on a whole device pixel.
    static DevicePlacement at (float scale, juce::Point<float> windowPosition);

    juce::Point<float> toDevice (juce::Point<float> point) const { return point * scale + offset; }

    // Copies an image whose top left belongs at a whole device pixel.
    void place (juce::Graphics& g, const juce::Image& image, juce::Point<int> deviceTopLeft) const;

    bool operator== (const DevicePlacement& other) const
    {
        return scale == other.scale && offset == other.offset;
    }
    bool operator!= (const DevicePlacement& other) const { return ! (*this == other); }
};
