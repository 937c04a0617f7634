#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host play head whose reported position the test sets before each block.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    bool hasPosition = true;
    PositionInfo info;
};
