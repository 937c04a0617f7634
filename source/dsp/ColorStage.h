#pragma once

#include "dsp/HalfbandFilter.h"

#include <array>

// Normalised tanh saturation blended with the clean signal: a full-scale input stays at full
// scale however hard it is driven.

// What the saturation needs from its amount, which is constant over a block: the clamped amount,
// the drive and the normalisation of a full-scale input, and whether the stage is heard at all.
struct ColorShape
{
    bool active = false;
    float amount = 0.0f;
    float drive = 1.0f;
    float norm = 1.0f;
};

// Amount in [0, 1] (clamped, non-finite counts as 0); at 0.00001 or less the stage is not heard.
ColorShape colorShape (float amount) noexcept;

// The largest share of saturated signal in the blend.
inline constexpr float kColorMaximumSaturatedShare = 0.82f;

// The saturation runs at eight times the rate, so the harmonics it adds are filtered out above
// the audio band instead of folding back into it as inharmonic tones. The filters are minimum
// phase: no latency, a group delay of about 5.5 samples at low frequencies (8.4 from 50 kHz up,
// where an elliptic lowpass guards the top octave).
//
// An inactive shape leaves the signal untouched, bit for bit. Becoming active or inactive fades
// between the clean and the saturated signal over 5 ms, so the filters' delay never jumps.
//
// The dry signal a mix adds to the saturated one goes through the same filters, without the curve,
// so that the two stay in phase and do not comb-filter.
class ColorStage
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // Saturates both channels' samples in place. dryLeft and dryRight, when not null, hold the dry
    // signal mixed with them later, which is brought in phase with the saturated signal in place;
    // pass null while no dry signal is heard.
    void process (float* left, float* right, float* dryLeft, float* dryRight, int count,
                  const ColorShape& shape) noexcept;

private:
    static constexpr int kOversampling = 8;
    static constexpr int kChunk = 64;
    static constexpr int kMaximumSections = 8;

    // An elliptic lowpass at twice the rate, for rates where the halfband's transition would let
    // harmonics just above half the rate fold back: it passes the audio band and stops from half
    // the rate up.
    struct BiquadCascade
    {
        struct Section
        {
            float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f, s1 = 0.0f, s2 = 0.0f;
        };
        std::array<Section, kMaximumSections> sections {};
        int count = 0;

        void reset() noexcept;
        void process (float* samples, int length) noexcept;
    };

    // Elliptic halfbands for a passband to 0.4535 of the base rate, each stage at twice the rate
    // of the one before: stopbands of -104, -125 and -99 dB.
    static constexpr std::array<float, 8> kFirstStage { 0.037358376f, 0.139338701f, 0.281305365f,
                                                        0.436209951f, 0.584407548f, 0.717019088f,
                                                        0.834550108f, 0.944292118f };
    static constexpr std::array<float, 4> kSecondStage { 0.040028699f, 0.162758410f, 0.381246029f,
                                                         0.737694009f };
    static constexpr std::array<float, 2> kThirdStage { 0.111209379f, 0.538455745f };

    // Planar stereo scratch for one chunk at up to the raised rate.
    struct Scratch
    {
        std::array<float, kChunk * kOversampling> left {}, right {};
    };

    // Up to eight times the rate and back down, with or without the curve at the top.
    struct Chain
    {
        HalfbandFilter<4> upFirst { kFirstStage }, downFirst { kFirstStage };
        HalfbandFilter<2> upSecond { kSecondStage }, downSecond { kSecondStage };
        HalfbandFilter<1> upThird { kThirdStage }, downThird { kThirdStage };
        std::array<BiquadCascade, 2> foldGuards;

        void reset() noexcept;
    };

    void runChain (Chain& chain, float* left, float* right, int count, const ColorShape* curve) noexcept;
    void runChunk (float* left, float* right, float* dryLeft, float* dryRight, int count) noexcept;
    void fadeChunk (float* left, float* right, float* dryLeft, float* dryRight, int count,
                    bool towardsSaturated) noexcept;

    Chain saturating, aligningDry;
    bool dryAligned = false; // whether aligningDry has run without a break since the last reset
    Scratch raised, lowered;
    std::array<std::array<float, kChunk>, 4> clean {};

    // The share of saturated signal heard, moving by fadeStep a sample towards 1 while a shape is
    // active and towards 0 after; lastShape carries the fade-out.
    float wetShare = 0.0f;
    float fadeStep = 1.0f;
    bool sounding = false;
    ColorShape lastShape;
};
