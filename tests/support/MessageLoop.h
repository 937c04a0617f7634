#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own way to run one message without a modal loop (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Runs the message loop in tests, where modal loops are not available: until a condition holds, or
// for a while. The limits are generous upper bounds, never a measure of speed.
namespace MessageLoop
{
inline bool runUntil (const std::function<bool()>& condition, int limitMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}

// Lets pending asynchronous work (deletions, callbacks, repaints) run.
inline void settle (int durationMs = 300)
{
    runUntil ([] { return false; }, durationMs);
}
} // namespace MessageLoop
