// One repaint of the granular field as the panel's timer asks for it: the field's repaint area filled
// with its dark panel, then the field painted over it, in the framework's software renderer. The
// particles move between frames as they do on screen.

#include "Bench.h"
#include "editor/GranularField.h"

namespace
{
// The field's place on a panel of width 1120 × scale.
juce::Rectangle<float> fieldBoundsAt (float scale)
{
    return { 30.0f * scale, 85.72f * scale, 823.1f * scale, 173.35f * scale };
}

// The field of a panel of width 1120 × scale with every particle shown, trailing at `feedback`.
GranularField::Frame busyFrameAt (float scale, float feedback)
{
    GranularField::Frame frame;
    frame.fieldBounds = fieldBoundsAt (scale);
    frame.unitScale = scale;
    frame.controls.density = 6.0f;
    frame.controls.feedback = feedback;
    frame.feed.capturedSamples = 110880;
    frame.feed.sampleRate = 48000.0;
    frame.feed.activeGrains = 24;
    return frame;
}

void fieldRepaint (benchmark::State& state, float scale)
{
    const auto frame = busyFrameAt (scale, 40.0f);

    GranularField field;
    for (int step = 0; step < 30; ++step)
        field.advanceParticles (frame.controls, 0.033f);

    const auto repaintArea = frame.fieldBounds.toNearestInt().expanded (4);
    juce::Image panel (juce::Image::ARGB, juce::roundToInt (1120.0f * scale),
                       juce::roundToInt (607.0f * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        field.advanceParticles (frame.controls, 0.033f);
        Bench::measuredBlock (
            [&]
            {
                juce::Graphics g (panel);
                g.reduceClipRegion (repaintArea);
                g.fillAll (juce::Colour (0xff0a0e14));
                field.paint (g, frame);
            });
    }
}

// The images the field keeps after 20 seconds of frames in the largest editor (1840 wide), with every
// particle shown with its widest glow and longest trail, on a display of `pixelScale`.
void fieldImages (benchmark::State& state, float pixelScale)
{
    auto frame = busyFrameAt (1840.0f / 1120.0f, 100.0f);
    frame.controls.grainSize = 800.0f;
    frame.controls.smooth = 100.0f;
    frame.controls.drift = 100.0f;
    frame.controls.jitter = 100.0f;

    const auto device = (frame.fieldBounds.expanded (4.0f) * pixelScale).getSmallestIntegerContainer();
    juce::Image panel (juce::Image::ARGB, device.getRight(), device.getBottom(), true,
                       juce::SoftwareImageType());
    GranularField field;
    for (auto _ : state)
        for (int step = 0; step < 600; ++step)
        {
            field.advanceParticles (frame.controls, 0.033f);
            juce::Graphics g (panel);
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            field.paint (g, frame);
        }
    state.counters["imageMiB"] = static_cast<double> (field.imageBytes()) / (1024.0 * 1024.0);
}
} // namespace

void Bench::registerFieldBenchmarks()
{
    // In milliseconds per frame: one frame every 33 ms is what the panel's timer asks for.
    add ("Field/repaint100", [] (benchmark::State& state) { fieldRepaint (state, 1.0f); })
        ->Unit (benchmark::kMillisecond);
    add ("Field/repaint150", [] (benchmark::State& state) { fieldRepaint (state, 1.5f); })
        ->Unit (benchmark::kMillisecond);
    for (const auto& [name, pixelScale] :
         { std::pair { "Field/images100", 1.0f }, { "Field/images150", 1.5f }, { "Field/images200", 2.0f } })
        add (name, [pixelScale = pixelScale] (benchmark::State& state) { fieldImages (state, pixelScale); })
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);
}
