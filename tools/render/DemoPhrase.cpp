/*
 * Synthesises a stereo test phrase in memory: sixteen plucked-string notes at half-beat steps over
 * eight alternating low and high percussive hits. The mix is then scaled so that its louder
 * channel peaks at kPeakLevel. One NoiseSource is shared by every pluck and hit in a fixed call
 * order, so the result depends only on the sample rate. addPluck and addHit mix into the buffer
 * with addSample rather than overwriting it, which is why the buffer is cleared first and why
 * later voices stack on top of earlier ones.
 */
#include "DemoPhrase.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kTempo = 110.0;
constexpr int kBeats = 8;
constexpr float kPeakLevel = 0.7f; // about -3 dBFS

// A fixed-seed generator so the demo is the same on every run.
class NoiseSource
{
public:
    float next() noexcept
    {
        // Three shift-and-xor steps scramble the 32-bit state, so the same starting state always
        // yields the same sequence.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits span 0 to 16777215. Dividing by 8388608 gives 0 to just under 2, and
        // subtracting 1 maps that to [-1, 1).
        return static_cast<float> (state & 0xFFFFFF) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x1234567u;
};

// A Karplus-Strong string: a noise burst circulating through a damped delay line.
void addPluck (juce::AudioBuffer<float>& out, double sampleRate, double startSeconds, double frequency,
               float level, float pan, NoiseSource& noise)
{
    // The delay length in samples sets the pitch: at 48000 Hz a 220 Hz note gives round(218.18) =
    // 218. The floor of 2 keeps at least two cells for very high notes.
    const auto period = std::max (2, static_cast<int> (std::round (sampleRate / frequency)));
    std::vector<float> line (static_cast<size_t> (period));
    for (auto& sample : line)
        sample = noise.next();

    const auto start = static_cast<int> (startSeconds * sampleRate);
    // Each note rings for at most 1.6 s and is cut at the buffer end. A start past the end makes
    // length negative, so nothing is written.
    const auto length = std::min (out.getNumSamples() - start, static_cast<int> (1.6 * sampleRate));
    // Pan runs linearly from -1 to 1: pan -0.4 at level 0.5 gives left 0.35 and right 0.15.
    const auto leftGain = level * (1.0f - pan) * 0.5f;
    const auto rightGain = level * (1.0f + pan) * 0.5f;
    for (int i = 0; i < length; ++i)
    {
        const auto index = static_cast<size_t> (i % period);
        const auto nextIndex = static_cast<size_t> ((i + 1) % period);
        const auto value = line[index];
        // Each cell is read, then replaced by the scaled average of itself and its neighbour. The
        // circulating noise is therefore lowpassed and decays a little on every trip round the
        // loop.
        line[index] = 0.996f * 0.5f * (value + line[nextIndex]);
        out.addSample (0, start + i, value * leftGain);
        out.addSample (1, start + i, value * rightGain);
    }
}

// A short percussive hit: a falling sine for the body and a burst of noise for the attack.
void addHit (juce::AudioBuffer<float>& out, double sampleRate, double startSeconds, double pitch,
             float noiseLevel, NoiseSource& noise)
{
    const auto start = static_cast<int> (startSeconds * sampleRate);
    const auto length = std::min (out.getNumSamples() - start, static_cast<int> (0.35 * sampleRate));
    auto phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // The pitch glides from three times pitch at the start down toward pitch, e.g. 165 Hz to
        // 55 Hz for the low hit.
        const auto frequency = pitch * (1.0 + 2.0 * std::exp (-t * 40.0));
        // Phase is accumulated from the instantaneous frequency so the sine stays continuous while
        // the pitch falls.
        phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const auto body = static_cast<float> (std::sin (phase) * std::exp (-t * 12.0));
        const auto attack = noise.next() * noiseLevel * static_cast<float> (std::exp (-t * 60.0));
        const auto value = 0.6f * body + attack;
        out.addSample (0, start + i, value);
        out.addSample (1, start + i, value);
    }
}
} // namespace

juce::AudioBuffer<float> synthesiseDemoPhrase (double sampleRate)
{
    const auto beat = 60.0 / kTempo;
    // The buffer holds eight beats plus one second of room for ringing. At 48000 Hz a beat is
    // 60/110 s, so the length is ceil(5.3636 * 48000) = 257455 samples.
    juce::AudioBuffer<float> phrase (2, static_cast<int> (std::ceil ((kBeats * beat + 1.0) * sampleRate)));
    phrase.clear();
    NoiseSource noise;

    // A minor pentatonic line, two notes a beat, alternating sides.
    const double notes[] = { 220.0, 261.63, 293.66, 329.63, 392.0,  329.63, 293.66, 261.63,
                             220.0, 196.0,  220.0,  261.63, 329.63, 293.66, 220.0,  196.0 };
    // Step s starts s half-beats in, so the sixteen notes fill the eight beats. The late notes are
    // shortened by the buffer end.
    for (int step = 0; step < 16; ++step)
        addPluck (phrase, sampleRate, step * beat * 0.5, notes[step], 0.5f, step % 2 == 0 ? -0.4f : 0.4f,
                  noise);

    // Even beats get a 55 Hz hit with a little noise; odd beats get a 180 Hz hit with more noise.
    for (int hit = 0; hit < kBeats; ++hit)
        addHit (phrase, sampleRate, hit * beat, hit % 2 == 0 ? 55.0 : 180.0, hit % 2 == 0 ? 0.1f : 0.5f,
                noise);

    const auto peak = std::max (phrase.getMagnitude (0, 0, phrase.getNumSamples()),
                                phrase.getMagnitude (1, 0, phrase.getNumSamples()));
    // A silent buffer is returned unscaled rather than divided by a zero peak.
    if (peak > 0.0f)
        phrase.applyGain (kPeakLevel / peak);
    return phrase;
}
