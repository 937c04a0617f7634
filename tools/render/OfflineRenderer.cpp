/*
 * Runs the processor offline the way a host would. renderOffline prepares the processor, feeds the
 * input in blocks of at most blockSize samples, and advances an OfflinePlayHead by each block
 * before releasing the processor. Past the input's end, blocks of silence are fed so that effects
 * can ring out. This continues either for a fixed tail or, when no tail is set, until the output
 * stays quiet. The output buffer is sized for the longest possible render and trimmed to what was
 * produced. measureLevels and clipToFullScale are standalone helpers that work over a whole
 * buffer.
 */
#include "OfflineRenderer.h"

#include <cmath>

namespace
{
constexpr double kMaximumAutomaticTailSeconds = 10.0;
constexpr double kSilenceWindowSeconds = 0.1;
constexpr float kSilenceThreshold = 3.1622776e-5f; // -90 dBFS

// A transport that plays from the start at a fixed tempo, advanced block by block.
class OfflinePlayHead : public juce::AudioPlayHead
{
public:
    OfflinePlayHead (double sampleRateToUse, double tempo)
        : sampleRate (sampleRateToUse)
        , bpm (tempo)
    {
    }

    // Reports a playing transport at the current sample count. PPQ is seconds times beats per
    // second, e.g. 48000 samples at 48 kHz and 120 bpm is 2.0 quarter notes. The time signature is
    // the default one.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds (static_cast<double> (samplePosition) / sampleRate);
        info.setPpqPosition (static_cast<double> (samplePosition) / sampleRate * bpm / 60.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }

    // Called after each processBlock so that the next block sees its own start position.
    void advance (int numSamples) { samplePosition += numSamples; }

private:
    double sampleRate;
    double bpm;
    juce::int64 samplePosition = 0;
};

// Largest absolute sample over all channels in the first numSamples samples, used to judge whether
// the tail has gone quiet.
float blockPeak (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, 0, numSamples));
    return peak;
}
} // namespace

// Peak is the largest magnitude found on any channel. RMS pools every sample of every channel into
// one mean square. An empty buffer gives zero for both.
SignalLevels measureLevels (const juce::AudioBuffer<float>& buffer)
{
    SignalLevels levels;
    auto sumOfSquares = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        levels.peak = std::max (levels.peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sumOfSquares += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
    }
    const auto count = static_cast<double> (buffer.getNumChannels()) * buffer.getNumSamples();
    levels.rms = count > 0 ? static_cast<float> (std::sqrt (sumOfSquares / count)) : 0.0f;
    return levels;
}

// Samples exactly at plus or minus 1 are not counted; only those strictly beyond full scale are.
int clipToFullScale (juce::AudioBuffer<float>& buffer)
{
    auto clipped = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            clipped += std::abs (samples[i]) > 1.0f ? 1 : 0;
            samples[i] = juce::jlimit (-1.0f, 1.0f, samples[i]);
        }
    }
    return clipped;
}

juce::AudioBuffer<float> renderOffline (OrvaneAudioProcessor& processor,
                                        const juce::AudioBuffer<float>& input, const RenderSettings& settings,
                                        const std::function<void (double)>& progress)
{
    const auto channels = input.getNumChannels();
    const auto inputLength = input.getNumSamples();
    // Upper bound on the tail: the requested tail, or 10 s when stopping automatically, e.g.
    // 480000 samples at 48 kHz.
    const auto tailLimit = static_cast<int> (
        std::ceil (settings.tailSeconds.value_or (kMaximumAutomaticTailSeconds) * settings.sampleRate));
    // The quiet run needed to stop is 4800 samples at 48 kHz. With 512-sample blocks that takes
    // ten blocks, since nine give only 4608.
    const auto silenceWindow = static_cast<int> (std::ceil (kSilenceWindowSeconds * settings.sampleRate));

    juce::AudioBuffer<float> output (channels, inputLength + tailLimit);
    output.clear();

    // Setup follows the host order: a bus layout matching the input's channel count, non-realtime
    // mode, rate and block size, then prepareToPlay.
    processor.setBusesLayout (OrvaneAudioProcessor::layoutForChannels (channels));
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);
    if (settings.seed)
        processor.setGrainRandomState (*settings.seed);

    OfflinePlayHead playHead (settings.sampleRate, settings.bpm);
    // The play head lives on this stack frame, so it is detached again before returning.
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> block (channels, settings.blockSize);
    juce::MidiBuffer midi;
    auto position = 0;
    auto quietSamples = 0;
    auto rendered = 0;
    const auto total = output.getNumSamples();

    while (position < total)
    {
        const auto numSamples = std::min (settings.blockSize, total - position);
        // The last block may be shorter than blockSize. setSize with avoidReallocating keeps the
        // existing allocation, and the contents are rewritten below.
        block.setSize (channels, numSamples, false, false, true);
        for (int channel = 0; channel < channels; ++channel)
        {
            // Input left for this block, clamped to 0..numSamples. Once the input is used up the
            // block stays all zeros, which feeds the tail.
            const auto available = juce::jlimit (0, numSamples, inputLength - position);
            // Clearing on every pass matters because processBlock works in place and leaves the
            // previous block's output behind.
            block.clear (channel, 0, numSamples);
            if (available > 0)
                block.copyFrom (channel, 0, input, channel, position, available);
        }

        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }
        playHead.advance (numSamples);

        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom (channel, position, block, channel, 0, numSamples);
        position += numSamples;
        rendered = position;

        if (progress)
            progress (static_cast<double> (position) / total);

        // Silence detection runs only in automatic-tail mode and only after the input has ended.
        // Any block at or above -90 dBFS resets the count to zero.
        if (! settings.tailSeconds && position >= inputLength)
        {
            quietSamples = blockPeak (block, numSamples) < kSilenceThreshold ? quietSamples + numSamples : 0;
            if (quietSamples >= silenceWindow)
                break;
        }
    }

    processor.setPlayHead (nullptr);
    processor.releaseResources();
    // Trims to what was actually rendered while keeping the existing content. If the loop ran to
    // total, this is the full length.
    output.setSize (channels, rendered, true);
    return output;
}
