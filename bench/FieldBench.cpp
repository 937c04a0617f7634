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

void fieldRepaint (benchmark::State& state, float scale)
{
    GranularField::Frame frame;
    frame.fieldBounds = fieldBoundsAt (scale);
    frame.unitScale = scale;
    frame.controls.density = 6.0f;
    frame.controls.feedback = 40.0f;
    frame.feed.capturedSamples = 110880;
    frame.feed.sampleRate = 48000.0;
    frame.feed.activeGrains = 24;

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
} // namespace

void Bench::registerFieldBenchmarks()
{
    // In milliseconds per frame: one frame every 33 ms is what the panel's timer asks for.
    add ("Field/repaint100", [] (benchmark::State& state) { fieldRepaint (state, 1.0f); })
        ->Unit (benchmark::kMillisecond);
    add ("Field/repaint150", [] (benchmark::State& state) { fieldRepaint (state, 1.5f); })
        ->Unit (benchmark::kMillisecond);
}
