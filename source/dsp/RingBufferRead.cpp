#include "dsp/RingBufferRead.h"

#include <cmath>

double wrapPosition (double position, int length) noexcept
{
    if (length < 1 || ! std::isfinite (position))
        return 0.0;

    const auto span = static_cast<double> (length);
    auto wrapped = std::fmod (position, span);
    if (wrapped < 0.0)
        wrapped += span;
    return wrapped >= span ? 0.0 : wrapped;
}

float readInterpolated (const juce::AudioBuffer<float>& buffer, int channel, double position) noexcept
{
    const auto length = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    if (length <= 1 || channels <= 0)
        return 0.0f;

    const auto* samples = buffer.getReadPointer (juce::jlimit (0, channels - 1, channel));
    const auto wrapped = wrapPosition (position, length);
    const auto index = static_cast<int> (std::floor (wrapped));
    const auto fraction = static_cast<float> (wrapped - index);
    const auto next = index + 1 < length ? index + 1 : 0;
    return samples[index] + (samples[next] - samples[index]) * fraction;
}
