#include "presets/FactoryPresets.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The framework writes any character outside its plain set as a numeric reference, control
// characters included ("&#1;"). A state it wrote for a preset name holding one must load again,
// or the project comes back with every parameter at its default.
TEST (OutsideInput, StateWrittenForAPresetNameWithAnyCharacterLoadsAgain)
{
    for (const juce::juce_wchar character : { 0x01, 0x1b, 0x1f, 0xfffe })
    {
        SCOPED_TRACE ("U+" + juce::String::toHexString (static_cast<int> (character)));
        TemporaryFolder appData;
        ProcessorHarness source;
        source.processor.getUserDataStore().setApplicationDataFolder (appData.get());
        source.set (idOf (Param::transform), 71.0f);
        ASSERT_TRUE (source.processor.saveUserPreset ("Take" + juce::String::charToString (character)));
        juce::MemoryBlock state;
        source.processor.getStateInformation (state);

        ProcessorHarness target;
        target.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_FLOAT_EQ (target.get (idOf (Param::transform)), 71.0f) << "the saved state was refused";
    }
}

// A preset pack unpacked into the preset folder may hold a FIFO named like a preset. Picking it
// must fail at once, not block the message thread until something writes to it.
TEST (OutsideInput, PresetThatIsAFifoIsRefusedInTime)
{
    TemporaryFolder appData;
    ProcessorHarness harness;
    harness.processor.getUserDataStore().setApplicationDataFolder (appData.get());
    ASSERT_TRUE (harness.processor.saveUserPreset ("Pack"));
    const auto file = harness.processor.getUserDataStore().getPresetFile ("Pack");
    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    auto loading =
        std::async (std::launch::async, [&] { return harness.processor.loadUserPreset ("Pack.xml"); });
    const auto status = loading.wait_for (std::chrono::seconds (2));
    EXPECT_EQ (status, std::future_status::ready) << "still waiting on the FIFO after 2 s";
    if (status != std::future_status::ready)
        close (open (file.getFullPathName().toRawUTF8(), O_WRONLY)); // lets the reader see its end
    EXPECT_FALSE (loading.get());
}

// A host restoring a state on its own thread while the user picks a factory preset: the two
// changes must not interleave, so the parameters end as one or the other, never a mix.
TEST (OutsideInput, HostStateDuringAPresetLoadLeavesOneOfTheTwo)
{
    ProcessorHarness harness;
    auto& processor = harness.processor;
    ASSERT_TRUE (processor.loadFactoryPreset ("Event Horizon"));
    // The restore leaves the parameter whose change it starts from alone (its value there is the
    // one the state keeps until its last listener has heard of the change), so that it never waits
    // for that parameter's listener lock, which the load holds while it notifies.
    constexpr size_t smoothColumn = 10;
    static_assert (kFactoryPresetParameters[smoothColumn] == Param::smooth);
    harness.set (idOf (Param::smooth), (*findFactoryPreset ("Slow Orbit"))[smoothColumn]);
    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);
    ASSERT_TRUE (processor.loadFactoryPreset ("Slow Orbit"));

    // The host's restore starts when the preset load has set about half of its parameters.
    struct HostRestoresMidway : juce::AudioProcessorParameter::Listener
    {
        OrvaneAudioProcessor& processor;
        const juce::MemoryBlock& state;
        std::future<void> restore;
        HostRestoresMidway (OrvaneAudioProcessor& p, const juce::MemoryBlock& s)
            : processor (p)
            , state (s)
        {
        }
        void parameterValueChanged (int, float) override
        {
            if (restore.valid())
                return;
            restore = std::async (
                std::launch::async, [this]
                { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); });
            // With a lock between the two, the restore waits for the load; without, it runs now.
            restore.wait_for (std::chrono::seconds (1));
        }
        void parameterGestureChanged (int, bool) override {}
    } host (processor, hostState);

    auto* midway = processor.getParameterTree().getParameter (idOf (Param::smooth));
    midway->addListener (&host);
    ASSERT_TRUE (processor.loadFactoryPreset ("Gentle Drift"));
    midway->removeListener (&host);
    ASSERT_TRUE (host.restore.valid());
    host.restore.get();

    const auto& preset = *findFactoryPreset ("Gentle Drift");
    const auto& restored = *findFactoryPreset ("Event Horizon");
    int fromPreset = 0, fromHost = 0;
    for (size_t column = 0; column < kFactoryPresetParameters.size(); ++column)
    {
        if (juce::approximatelyEqual (preset[column], restored[column]))
            continue;
        const auto value = harness.get (idOf (kFactoryPresetParameters[column]));
        fromPreset += std::abs (value - preset[column]) < 0.01f ? 1 : 0;
        fromHost += std::abs (value - restored[column]) < 0.01f ? 1 : 0;
    }
    EXPECT_TRUE (fromPreset == 0 || fromHost == 0)
        << fromPreset << " parameters hold the preset, " << fromHost << " the host's state";
}
