#pragma once

#include "dsp/EngineMath.h"

#include <atomic>

// What the editor shows of the engine. The audio thread publishes it once per processed block
// (and preparation or a reset publish the emptied state); any thread may read it at any time.
// Each value is read whole, but the values are not read as one consistent set.
class DisplayFeed
{
public:
    struct Values
    {
        double sampleRate = EngineMath::kFallbackSampleRate;
        double hostBpm = EngineMath::kFallbackTempo;
        int capturedSamples = 0;
        float captureSeconds = 4.0f; // the capture length the grains may reach
        int activeGrains = 0;
        bool frozen = false;
        bool powerOn = true;

        // The captured material the grains can reach, in seconds: at most the capture length.
        float capturedSeconds() const noexcept;
    };

    void publish (const Values& values) noexcept
    {
        sampleRate.store (values.sampleRate, std::memory_order_relaxed);
        hostBpm.store (values.hostBpm, std::memory_order_relaxed);
        capturedSamples.store (values.capturedSamples, std::memory_order_relaxed);
        captureSeconds.store (values.captureSeconds, std::memory_order_relaxed);
        activeGrains.store (values.activeGrains, std::memory_order_relaxed);
        frozen.store (values.frozen, std::memory_order_relaxed);
        powerOn.store (values.powerOn, std::memory_order_relaxed);
    }

    Values read() const noexcept
    {
        Values values;
        values.sampleRate = sampleRate.load (std::memory_order_relaxed);
        values.hostBpm = hostBpm.load (std::memory_order_relaxed);
        values.capturedSamples = capturedSamples.load (std::memory_order_relaxed);
        values.captureSeconds = captureSeconds.load (std::memory_order_relaxed);
        values.activeGrains = activeGrains.load (std::memory_order_relaxed);
        values.frozen = frozen.load (std::memory_order_relaxed);
        values.powerOn = powerOn.load (std::memory_order_relaxed);
        return values;
    }

private:
    std::atomic<double> sampleRate { EngineMath::kFallbackSampleRate };
    std::atomic<double> hostBpm { EngineMath::kFallbackTempo };
    std::atomic<int> capturedSamples { 0 };
    std::atomic<float> captureSeconds { 4.0f };
    std::atomic<int> activeGrains { 0 };
    std::atomic<bool> frozen { false };
    std::atomic<bool> powerOn { true };
};
