#pragma once

#include "processor/OrvaneAudioProcessor.h"

#include <cmath>
#include <cstdlib>

// One prepared processor for the whole fuzzing run, its user data in the folder named by
// ORVANE_FUZZ_DATA. It lives until the process ends: libFuzzer leaves through exit(), after the
// framework's own statics are gone, so nothing of the framework may be torn down then.
inline OrvaneAudioProcessor& fuzzedProcessor()
{
    static const auto* const juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* const processor = []
    {
        auto* created = new OrvaneAudioProcessor();
        const auto dataFolder = juce::SystemStats::getEnvironmentVariable (
            "ORVANE_FUZZ_DATA", juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("orvane-fuzz")
                                    .getFullPathName());
        created->getUserDataStore().setApplicationDataFolder (juce::File (dataFolder));
        created->getUserDataStore().getPresetFolder().createDirectory();
        created->prepareToPlay (48000.0, 64);
        return created;
    }();
    juce::ignoreUnused (juceInitialiser);
    return *processor;
}

// Whatever was read, every parameter holds a finite value in its range and a block processes to
// a finite output; anything else stops the fuzzer as a crash.
inline void checkProcessorIsSound (OrvaneAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto value =
                processor.getParameterTree().getRawParameterValue (ranged->getParameterID())->load();
            const auto& range = ranged->getNormalisableRange();
            if (! std::isfinite (value) || value < range.start || value > range.end)
                std::abort();
        }

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, std::sin (static_cast<float> (i) * 0.3f));
    buffer.copyFrom (1, 0, buffer, 0, 0, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                std::abort();
}
