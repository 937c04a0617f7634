/*
 * Drives one processor the way a host would. The constructor fixes the bus layout, rate and block
 * size before prepareToPlay, and set and get work in plain parameter units. process fills a fresh
 * buffer from a signal function indexed from the first sample processed. samplesProcessed carries
 * that index across calls, so blocks continue one signal without a seam.
 */
#include "support/ProcessorHarness.h"

#include <cmath>

ProcessorHarness::ProcessorHarness (double rate, int block, int numChannels)
    : channels (numChannels)
    , blockSize (block)
    , sampleRate (rate)
{
    processor.setBusesLayout (OrvaneAudioProcessor::layoutForChannels (numChannels));
    // These are recorded before prepareToPlay, so the processor already reports this rate and
    // block size while it prepares.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

void ProcessorHarness::set (const char* id, float plainValue)
{
    // The host's bypass belongs to no state, so it is not in the parameter tree.
    if (auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
        bypass != nullptr && bypass->getParameterID() == id)
    {
        bypass->setValueNotifyingHost (bypass->convertTo0to1 (plainValue));
        return;
    }
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ProcessorHarness::set (const EngineSettings& settings)
{
    for (const auto& [id, plainValue] : settings)
        set (id, plainValue);
}

float ProcessorHarness::get (const char* id)
{
    // The tree's raw value is in plain units, the same units that set takes.
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

juce::AudioBuffer<float> ProcessorHarness::process (int numSamples,
                                                    const std::function<float (int, long long)>& signal)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, signal (channel, samplesProcessed + i));

    processor.processBlock (buffer, midi);
    samplesProcessed += numSamples;
    return buffer;
}

void ProcessorHarness::run (int numBlocks, const std::function<float (int, long long)>& signal)
{
    for (int block = 0; block < numBlocks; ++block)
        process (blockSize, signal);
}

float sineAt (long long sampleIndex, double frequency, double sampleRate, float amplitude)
{
    const auto phase =
        juce::MathConstants<double>::twoPi * frequency * static_cast<double> (sampleIndex) / sampleRate;
    // The phase comes from the absolute index, so a sine crosses block edges without a jump.
    return amplitude * static_cast<float> (std::sin (phase));
}

float noiseAt (int channel, long long sampleIndex)
{
    // A small integer hash, so every run and every build sees the same noise.
    auto x = static_cast<std::uint32_t> (sampleIndex * 2654435761LL + channel * 40503LL + 1);
    x ^= x >> 15;
    x *= 0x2c1b3c6dU;
    x ^= x >> 12;
    x *= 0x297a2d39U;
    x ^= x >> 15;
    // Takes the low 24 bits, scales them by 2^-23 and subtracts one, so 0 maps to −1 and 0xFFFFFF
    // to just under 1.
    return static_cast<float> (x & 0xFFFFFF) / 8388608.0f - 1.0f;
}

float pluckAt (int channel, long long sampleIndex)
{
    // sampleIndex % 12000 restarts the decay every 250 ms at 48 kHz. The decay falls by a factor
    // of e every 2,400 samples (50 ms), reaching about 0.007 by the next pluck.
    const auto decay = static_cast<float> (std::exp (-static_cast<double> (sampleIndex % 12000) / 2400.0));
    return decay * sineAt (sampleIndex, channel == 0 ? 220.0 : 330.0, 48000.0, 0.6f) +
           0.05f * noiseAt (channel, sampleIndex);
}
