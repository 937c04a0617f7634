/*
 * Checks the processor's fixed host-facing identity, its bus-layout rule and its single-program
 * model, in which program 0 names the current preset and later programs load factory presets. Each
 * test builds fresh OrvaneAudioProcessor instances, so no state carries between cases. The last
 * test compares a program load with a menu load of the same preset by whole state tree and undo
 * availability. Before either load, output and freeze are moved off their starting values, so any
 * difference in what the two paths reset or keep would show.
 */
#include "processor/OrvaneAudioProcessor.h"
#include "support/BusLayouts.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, IdentityMidiTailAndEditor)
{
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Orvane");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool accepted;
    };
    // Only identical mono or stereo pairs are accepted; a mismatch in either direction, a matching
    // 5.1 pair and a disabled input are all refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };

    OrvaneAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorShell, OneProgramNamedAfterTheCurrentPreset)
{
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    // Loading a preset renames program 0, and a later parameter change appends " *" to mark it
    // modified.
    processor.loadFactoryPreset ("Tape Bloom");
    EXPECT_EQ (processor.getProgramName (0), "Tape Bloom");
    processor.getParameterTree().getParameter ("mix")->setValueNotifyingHost (0.3f);
    EXPECT_EQ (processor.getProgramName (0), "Tape Bloom *");

    // The host's rename and select of program 0 change nothing: the name still follows the preset
    // tracking and the modified mark stays.
    processor.changeProgramName (0, "Renamed");
    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Tape Bloom *");
}

// The LV2 bundle's factory presets select programs 1 to 14; each must load exactly what the preset
// menu loads, and any other index nothing.
TEST (ProcessorShell, ProgramsAfterTheFirstLoadTheFactoryPresetsInMenuOrder)
{
    const auto names = OrvaneAudioProcessor().getFactoryPresetNames();
    // The range runs to names.size() + 1, so the out-of-range neighbours 0 and one past the last
    // preset are covered too; with 14 names, indices 0 and 15 must match an instance that loads
    // nothing.
    for (int index = 0; index <= names.size() + 1; ++index)
    {
        SCOPED_TRACE (index);
        OrvaneAudioProcessor byProgram, byMenu;
        for (auto* processor : { &byProgram, &byMenu })
        {
            // Both instances start from the same non-default output and freeze, so whatever a load
            // keeps or resets must be the same on both paths.
            processor->getParameterTree().getParameter ("output")->setValueNotifyingHost (0.25f);
            processor->getParameterTree().getParameter ("freeze")->setValueNotifyingHost (1.0f);
        }

        byProgram.setCurrentProgram (index);
        if (index >= 1 && index <= names.size())
            byMenu.loadFactoryPreset (names[index - 1]);

        EXPECT_TRUE (byProgram.getStateTree().isEquivalentTo (byMenu.getStateTree()));
        // Undo availability is compared as well, so a program load records history exactly when a
        // menu load does.
        EXPECT_EQ (byProgram.canUndo(), byMenu.canUndo());
    }
}
