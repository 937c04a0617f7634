#pragma once

#include "processor/OrvaneAudioProcessor.h"

#include <functional>
#include <optional>

// Runs the processor over audio offline the way a host does: prepare, fixed-size blocks with a
// playing transport at a fixed tempo, release.
struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;
    // Seconds rendered past the input's end; without a value the render stops once the output has
    // stayed below -90 dBFS for 100 ms, or after 10 s at most.
    std::optional<double> tailSeconds;
    std::optional<std::uint32_t> seed;
};

struct SignalLevels
{
    float peak = 0.0f;
    float rms = 0.0f;
};

SignalLevels measureLevels (const juce::AudioBuffer<float>& buffer);

// Limits every sample to [-1, 1], as an integer file stores it; returns how many were beyond.
int clipToFullScale (juce::AudioBuffer<float>& buffer);

// Renders input (one or two channels) through an already configured processor. progress, when
// given, is called after every block with the fraction done so far.
juce::AudioBuffer<float> renderOffline (OrvaneAudioProcessor& processor,
                                        const juce::AudioBuffer<float>& input, const RenderSettings& settings,
                                        const std::function<void (double)>& progress = {});
