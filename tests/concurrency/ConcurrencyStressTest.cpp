// Everything a host and a user do at once: one thread processes audio under the callback lock as
// the plug-in client does, one saves the state as hosts do from their own threads, one automates
// parameters, and the message thread loads presets, edits, undoes, redoes and restores states.
// Run under ThreadSanitizer, this finds the races; anywhere, it finds deadlocks and corruption.

#include "product/ParameterTable.h"
#include "support/TemporaryFolder.h"

#include "processor/OrvaneAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Run time in seconds from ORVANE_STRESS_SECONDS, 3 by default. Anything below 0.5 becomes 0.5,
// including text that parses as 0.
double stressSeconds()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("ORVANE_STRESS_SECONDS", "3");
    return std::max (0.5, configured.getDoubleValue());
}
} // namespace

// Four threads share one processor until the deadline. The test then checks that each thread made
// progress, that output stayed finite and that the final state still parses.
TEST (ConcurrencyStress, AudioStateAutomationPresetsAndUndoTogether)
{
    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    // Points user data at a temporary folder, so the presets saved here stay out of the real user
    // folder.
    processor.getUserDataStore().setApplicationDataFolder (appData.get());
    processor.prepareToPlay (48000.0, 256);
    // Two user presets and one saved state give the message-thread loop something to load and
    // restore. "Stress B" holds the "Deep Space" values.
    ASSERT_TRUE (processor.saveUserPreset ("Stress A"));
    processor.loadFactoryPreset ("Deep Space");
    ASSERT_TRUE (processor.saveUserPreset ("Stress B"));
    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    std::atomic<bool> running { true };
    std::atomic<bool> outputFinite { true };
    std::atomic<long> blocks { 0 }, stateReads { 0 }, automations { 0 };

    std::thread audio (
        [&]
        {
            // Each block is filled with fresh noise in -0.5..0.5. The fixed seed makes every run
            // feed the same samples.
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);
            while (running.load())
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (channel, i, random.nextFloat() - 0.5f);
                {
                    // The lock is held only around processBlock, as the plug-in client holds it.
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    processor.processBlock (buffer, midi);
                }
                // One non-finite sample in either channel fails the run; the flag is never set
                // back.
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (0, i)) ||
                        ! std::isfinite (buffer.getSample (1, i)))
                        outputFinite.store (false);
                ++blocks;
            }
        });

    std::thread stateReader (
        [&]
        {
            while (running.load())
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                // More than 8 bytes counts as a real state. The display name is read as well, so
                // it races with preset changes.
                if (state.getSize() > 8)
                    ++stateReads;
                (void) processor.getPresetDisplayName();
            }
        });

    std::thread automation (
        [&]
        {
            juce::Random random (2);
            const auto& parameters = processor.getParameters();
            while (running.load())
            {
                // Gives a random parameter a random normalised value and notifies the host, as
                // automation does.
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
                ++automations;
                // Yields so this tight loop does not crowd out the other threads.
                std::this_thread::yield();
            }
        });

    juce::Random random (3);
    const auto factoryNames = processor.getFactoryPresetNames();
    const auto end = juce::Time::getMillisecondCounterHiRes() + stressSeconds() * 1000.0;
    long messageOperations = 0;
    // The test's own thread performs the message-thread operations until the deadline.
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        // Seven outcomes: 0 to 5 each pick a named operation, and 6 falls through to requestClear.
        switch (random.nextInt (7))
        {
            case 0:
                processor.loadFactoryPreset (factoryNames[random.nextInt (factoryNames.size())]);
                break;
            case 1:
                processor.loadUserPreset (random.nextBool() ? "Stress A.xml" : "Stress B.xml");
                break;
            case 2:
                // The mix change is wrapped in an undoable edit, so undo and redo have steps to
                // act on.
                processor.beginUndoableEdit ("Edit Orvane");
                processor.getParameterTree()
                    .getParameter (idOf (Param::mix))
                    ->setValueNotifyingHost (random.nextFloat());
                processor.endUndoableEdit();
                break;
            case 3:
                processor.undo();
                break;
            case 4:
                processor.redo();
                break;
            case 5:
                processor.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
                break;
            default:
                processor.requestClear();
                break;
        }
        ++messageOperations;
    }

    // Stop is signalled before the joins. Each worker checks the flag once per loop, so every join
    // returns within one iteration.
    running.store (false);
    audio.join();
    stateReader.join();
    automation.join();

    EXPECT_TRUE (outputFinite.load());
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (stateReads.load(), 0);
    EXPECT_GT (automations.load(), 0);
    EXPECT_GT (messageOperations, 0);

    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    // getXmlFromBinary returns null for data that holds no valid XML state.
    EXPECT_NE (juce::AudioProcessor::getXmlFromBinary (finalState.getData(),
                                                       static_cast<int> (finalState.getSize())),
               nullptr);
}

// Two threads applying states at once, their guards ending in the order that left a saved-and-
// restored flag set for good: once both have ended, a change marks the preset as modified again.
TEST (ConcurrencyStress, OverlappingApplyingGuardsOnTwoThreadsEndCleanly)
{
    // The promises force the two guards to overlap and make the first end before the second.
    OrvaneAudioProcessor processor;
    PresetSession session { processor, processor.getParameterTree() };
    session.setCurrentPreset ("Mine", true, false);

    std::promise<void> firstEntered, secondEntered, firstLeft;
    std::thread first (
        [&]
        {
            {
                const PresetSession::ScopedApplyingState applying (session);
                firstEntered.set_value();
                // The first guard stays held until the second thread is inside its own guard.
                secondEntered.get_future().wait();
                // This change happens inside overlapping guards, so the test expects it to mark
                // nothing.
                session.markModified();
            }
            firstLeft.set_value();
        });
    std::thread second (
        [&]
        {
            firstEntered.get_future().wait();
            const PresetSession::ScopedApplyingState applying (session);
            secondEntered.set_value();
            // The second guard ends only after the first has ended, which is the order under test.
            firstLeft.get_future().wait();
            session.markModified();
        });
    first.join();
    second.join();

    // Both changes fell inside a guard, so the name must still lack the modified mark.
    EXPECT_EQ (session.getPresetDisplayName(), "Mine") << "changes inside the guards mark nothing";
    session.markModified();
    // Outside every guard, a change adds " *" to the name.
    EXPECT_EQ (session.getPresetDisplayName(), "Mine *");
}
