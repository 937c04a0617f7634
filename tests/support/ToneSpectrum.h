#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <juce_dsp/juce_dsp.h>
#include <vector>

// The spectrum of a steady tone whose frequency sits on an odd bin of a 2^15-point FFT, so that its
// harmonics and their aliases all fall on bins of their own. A four-term Blackman-Harris window
// (sidelobes below -92 dB) keeps a tone that wavers a little, as a grain cloud does, from leaking
// over the whole spectrum; each component is the energy of its main lobe, four bins either side.
namespace ToneSpectrum
{
inline constexpr int kOrder = 15;
inline constexpr int kLength = 1 << kOrder;
inline constexpr int kLobe = 4;

// The nearest frequency to the one asked for that lands on an odd bin at this rate.
inline double onBinFrequency (double frequency, double sampleRate)
{
    auto bin = static_cast<int> (std::lround (frequency / sampleRate * kLength));
    bin += bin % 2 == 0 ? 1 : 0;
    return bin * sampleRate / kLength;
}

struct Energies
{
    double harmonicsDb = 0.0;       // harmonics below half the rate, against the fundamental
    double inharmonicDb = 0.0;      // everything else, against the fundamental
    double inharmonicBelowDb = 0.0; // the same, counted only below bandTop
};

// Measures kLength samples of a tone at frequency (from onBinFrequency).
inline Energies measure (const float* samples, double frequency, double sampleRate, double bandTop = 1.0e12)
{
    std::vector<float> data (2 * kLength, 0.0f);
    for (int i = 0; i < kLength; ++i)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * i / kLength;
        const auto window = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) -
                            0.01168 * std::cos (3.0 * phase);
        data[static_cast<size_t> (i)] = static_cast<float> (window * static_cast<double> (samples[i]));
    }
    juce::dsp::FFT (kOrder).performFrequencyOnlyForwardTransform (data.data(), true);

    const auto fundamentalBin = static_cast<int> (std::lround (frequency / sampleRate * kLength));
    const auto topBin = static_cast<int> (std::min (kLength / 2.0, bandTop / sampleRate * kLength));
    double fundamental = 0.0, harmonics = 0.0, inharmonic = 0.0, inharmonicBelow = 0.0;
    for (int bin = 1; bin <= kLength / 2; ++bin)
    {
        const auto magnitude = static_cast<double> (data[static_cast<size_t> (bin)]);
        const auto energy = magnitude * magnitude;
        const auto nearestHarmonic = (bin + fundamentalBin / 2) / fundamentalBin;
        const auto inMainLobe =
            nearestHarmonic > 0 && std::abs (bin - nearestHarmonic * fundamentalBin) <= kLobe;
        if (inMainLobe && nearestHarmonic == 1)
            fundamental += energy;
        else if (inMainLobe && nearestHarmonic * fundamentalBin <= kLength / 2)
            harmonics += energy;
        else
        {
            inharmonic += energy;
            if (bin <= topBin)
                inharmonicBelow += energy;
        }
    }
    const auto db = [fundamental] (double energy)
    { return 10.0 * std::log10 (std::max (energy, 1.0e-30) / fundamental); };
    return { db (harmonics), db (inharmonic), db (inharmonicBelow) };
}
} // namespace ToneSpectrum
