#pragma once

#include "dsp/StereoSample.h"

#include <array>
#include <cstdint>

// The grain voices as a structure of arrays, one lane per slot, so that several voices advance at
// once. An idle slot has step 0, gains 0, age 0 and length 1: it reads frame 0, adds nothing, never
// moves and never ends, so a group of lanes needs no mask for the idle ones among it.
struct GrainVoices
{
    static constexpr int kSlots = 96;
    // The lanes' partial sums always cover groups of this many slots, whatever the vector width,
    // so every machine adds the voices in the same order and renders the same bits.
    static constexpr int kGroup = 8;
    static_assert (kSlots % kGroup == 0);

    template <typename T>
    using Lanes = std::array<T, kSlots>;

    // The read position is index + fraction. A grain moves by whole frames, so its fraction stays
    // as it started and only the index moves, wrapping around the ring.
    alignas (64) Lanes<std::int32_t> index {};
    alignas (64) Lanes<float> fraction {};
    alignas (64) Lanes<std::int32_t> step {}; // +1 forwards, -1 backwards, 0 idle
    alignas (64) Lanes<std::int32_t> age {};
    alignas (64) Lanes<std::int32_t> length {};
    // The rendered fade, at most (length - 1) / 2 samples so that the two fades never overlap
    alignas (64) Lanes<std::int32_t> fade {};
    alignas (64) Lanes<float> gainLeft {}; // pan and level, without the envelope
    alignas (64) Lanes<float> gainRight {};
    // The envelope's gain at age envelopeAge, worked out one sample ahead so that its long chain of
    // arithmetic stays off the path from the capture to the output.
    alignas (64) Lanes<float> envelope {};
    alignas (64) Lanes<std::int32_t> envelopeAge {};
    Lanes<std::int32_t> fadeLength {}; // the fade as the burst asked for it, before that limit

    int active = 0;
    int slotEnd = 0; // one past the highest playing slot

    GrainVoices() noexcept { stopAll(); }

    void stopAll() noexcept;
    // The lowest idle slot, or kSlots when every slot plays.
    int firstIdle() const noexcept;
    void start (int slot, double position, bool reverse, int grainLength, int grainFadeLength,
                int envelopeFade, float left, float right) noexcept;
    void stop (int slot) noexcept;
};

// The sum of every playing voice for one sample of a ring of `ringLength` frames; advances the
// voices and stops those that end. renderVoices runs groups of voices in SIMD lanes, with the
// widest instructions this processor has; renderVoicesScalar is the plain loop it replaces, one
// voice after another in slot order, kept as the reference the lanes are checked against.
StereoSample renderVoices (GrainVoices& voices, const float* left, const float* right,
                           int ringLength) noexcept;
StereoSample renderVoicesScalar (GrainVoices& voices, const float* left, const float* right,
                                 int ringLength) noexcept;

using VoiceRenderer = StereoSample (*) (GrainVoices&, const float*, const float*, int);
// renderVoices as a plain function pointer, chosen once outside the audio thread: a call through it
// costs no more than the call itself.
VoiceRenderer chooseVoiceLanes() noexcept;
