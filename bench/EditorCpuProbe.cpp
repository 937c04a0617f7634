// What the open editor costs a host: loads the built VST3 bundle through the framework's VST3 hosting,
// runs stereo audio through it from a thread at real-time pace (512-sample blocks at 48 kHz), and
// measures the process's CPU time over equal spans with the editor closed, open and showing, and open
// in a hidden window. Prints each span's CPU use and the differences as a share of one core.
//
//   xvfb-run -a build/bench/orvane_editor_cpu_probe [bundle] [seconds per span, default 10]

#include "product/ParameterTable.h"
#include "support/WindowManagerAtoms.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>
#include <thread>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// Plays blocks into the plug-in at the pace a sound card would ask for them.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToRun)
        : plugin (pluginToRun)
    {
        plugin.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
        plugin.prepareToPlay (kSampleRate, kBlockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
        plugin.releaseResources();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        const auto blockDuration = std::chrono::duration<double> (kBlockSize / kSampleRate);
        auto due = std::chrono::steady_clock::now();
        for (std::int64_t block = 0; ! stop; ++block)
        {
            // A plucked tone over quiet noise, so that the capture fills and the grains sound.
            for (int i = 0; i < kBlockSize; ++i)
            {
                const auto t = static_cast<float> ((block * kBlockSize + i) % 24000) / 24000.0f;
                const auto tone = 0.4f * std::exp (-6.0f * t) *
                                  std::sin (static_cast<float> (block * kBlockSize + i) * 0.0575f);
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, tone + 0.02f * (random.nextFloat() - 0.5f));
            }
            plugin.processBlock (buffer, midi);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::thread thread;
};

void setPlainValue (juce::AudioPluginInstance& plugin, Param param, float value)
{
    const auto& spec = specOf (param);
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == juce::String (spec.name))
            parameter->setValueNotifyingHost (
                std::pow ((value - spec.start) / (spec.end - spec.start), spec.skew));
}

// The share of one core the process used while the message loop ran for the span.
double measureSpan (int seconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto cpuStart = processCpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);
    const auto cpu = processCpuSeconds() - cpuStart;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
    return 100.0 * cpu / wall;
}
} // namespace

int main (int argc, char* argv[])
{
    const WindowManagerAtoms atoms;
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::String bundle = argc > 1 ? argv[1] : ORVANE_VST3_BUNDLE;
    const auto seconds = argc > 2 ? std::max (1, juce::String (argv[2]).getIntValue()) : 10;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
    {
        std::cerr << "No VST3 plug-in in " << bundle << "\n";
        return 1;
    }
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], kSampleRate, kBlockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "Cannot load " << bundle << ": " << error << "\n";
        return 1;
    }
    // Every particle drawn, each with its trail.
    setPlainValue (*plugin, Param::density, 6.0f);
    setPlainValue (*plugin, Param::feedback, 50.0f);

    const AudioThread audio (*plugin);
    const auto closed = measureSpan (seconds);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "The plug-in opened no editor\n";
        return 1;
    }
    auto window = std::make_unique<juce::DocumentWindow> ("Orvane", juce::Colours::black, 0, true);
    window->setContentNonOwned (editor.get(), true);
    window->setVisible (true);
    const auto shown = measureSpan (seconds);
    window->setVisible (false);
    const auto hidden = measureSpan (seconds);
    window.reset();
    editor.reset();

    std::cout << "CPU, % of one core, over " << seconds << " s each: editor closed " << closed << ", open "
              << shown << ", open in a hidden window " << hidden << "\n"
              << "the open editor adds " << shown - closed << " % of one core; hidden it adds "
              << hidden - closed << " %\n";
    return 0;
}
