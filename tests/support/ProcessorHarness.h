#pragma once

#include "processor/OrvaneAudioProcessor.h"
#include "support/EngineSettings.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

// Drives an OrvaneAudioProcessor the way a host does, one block at a time.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double sampleRate = 48000.0, int blockSize = 512, int channels = 2);

    OrvaneAudioProcessor processor;

    // Sets a parameter in plain units, notifying the host side as an edit would.
    void set (const char* id, float plainValue);
    void set (const EngineSettings& settings);
    float get (const char* id);

    // Runs one block whose samples come from signal(channel, sampleIndexSinceStart); returns the output.
    juce::AudioBuffer<float> process (int numSamples, const std::function<float (int, long long)>& signal);

    // Runs numBlocks blocks of the harness's block size.
    void run (int numBlocks, const std::function<float (int, long long)>& signal);

    int channels;
    int blockSize;
    double sampleRate;
    long long samplesProcessed = 0;

private:
    juce::MidiBuffer midi;
};

// Deterministic test signals.
float sineAt (long long sampleIndex, double frequency, double sampleRate, float amplitude = 0.5f);
float noiseAt (int channel, long long sampleIndex);
// Plucks every 250 ms at 48 kHz, a fifth apart between the channels, over a quiet noise floor.
float pluckAt (int channel, long long sampleIndex);
