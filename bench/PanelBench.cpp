// One full repaint of the main panel into an image in the framework's software renderer, as its timer
// asks for about 30 times a second: at the reference size (s = 1) and at 150 % of it, with the
// granular field at its busiest (every particle, with trails).

#include "Bench.h"
#include "editor/OrvaneGUI.h"

#include <string>
#include <utility>

namespace
{
void paintPanel (benchmark::State& state, int width, int height)
{
    OrvaneAudioProcessor processor;
    for (const auto& [param, value] :
         { std::pair { Param::density, 6.0f }, std::pair { Param::feedback, 40.0f } })
    {
        auto* parameter = processor.getParameterTree().getParameter (idOf (param));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    OrvaneGUI panel (processor);
    panel.stopTimer();
    panel.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
        Bench::measuredBlock (
            [&]
            {
                juce::Graphics g (image);
                panel.paintEntireComponent (g, true);
            });
}
} // namespace

namespace Bench
{
void registerPanelBenchmarks()
{
    const struct
    {
        const char* name;
        int width, height;
    } sizes[] = { { "Panel/paint/100%", 1120, 607 }, { "Panel/paint/150%", 1680, 911 } };
    for (const auto& size : sizes)
        add (size.name, [size] (benchmark::State& state) { paintPanel (state, size.width, size.height); });
}
} // namespace Bench
