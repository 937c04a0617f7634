/*
 * Tests how host state round-trips through getStateInformation and a restore. It covers parameter
 * values, preset tracking and saved editor size, defaults for missing or non-finite entries,
 * rejection of damaged bytes, clearing of undo history, and reading a stored fixture. It also
 * checks that applying a state or preset is atomic as seen from another thread. Tracking bundles
 * preset name, user flag and the " *" modified suffix, so one expectation checks all three.
 * ApplyWatcher must be built after any preparation and before the apply, because it snapshots the
 * next block's parameters in its constructor.
 */
#include "support/HostileXml.h"
#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// Preset tracking as seen from outside; isModified is read from the " *" suffix of the display
// name.
struct Tracking
{
    juce::String name;
    bool isUser, isModified;
};

Tracking trackingOf (OrvaneAudioProcessor& processor)
{
    return { processor.getCurrentPresetName(), processor.isCurrentPresetUser(),
             processor.getPresetDisplayName().endsWith (" *") };
}

void expectTracking (OrvaneAudioProcessor& processor, const Tracking& expected)
{
    const auto actual = trackingOf (processor);
    EXPECT_EQ (actual.name, expected.name);
    EXPECT_EQ (actual.isUser, expected.isUser);
    EXPECT_EQ (actual.isModified, expected.isModified);
}

void expectSavedSize (OrvaneAudioProcessor& processor, float width, float height, bool isSet)
{
    // Exact equality is required, so a saved size such as 833.5 must be restored without any
    // rounding.
    EXPECT_EQ (processor.getSavedWindowWidth(), width);
    EXPECT_EQ (processor.getSavedWindowHeight(), height);
    EXPECT_EQ (processor.isSavedWindowSizeSet(), isSet);
}

// Leaves one step to undo and one to redo.
void makeUndoAndRedoAvailable (ProcessorHarness& harness)
{
    // Two separately bracketed edits record two steps, so the undo below still leaves one step to
    // undo.
    for (const auto transform : { 30.0f, 40.0f })
    {
        harness.processor.beginUndoableEdit ("Edit Orvane");
        harness.set (idOf (Param::transform), transform);
        harness.processor.endUndoableEdit();
    }
    harness.processor.undo();
    // An ASSERT here returns only from this helper, so the calling test goes on even when it
    // fails.
    ASSERT_TRUE (harness.processor.canUndo() && harness.processor.canRedo());
}
} // namespace

TEST (HostState, RoundTripReproducesParametersPresetTrackingAndEditorSize)
{
    struct Case
    {
        Tracking saved;
        float width, height;
        Tracking before; // the restoring instance's own tracking, which the restore replaces
    };
    // The cases swap user and factory, modified and clean, so the restore must overwrite every
    // tracking flag in both directions.
    const Case cases[] = {
        { { "Night Drive", true, true }, 1400.0f, 833.5f, { "Presets", false, false } },
        { { "Deep Space", false, false }, 900.0f, 536.0f, { "Mine", true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.saved.name);
        ProcessorHarness source;
        setEditedValues (source);
        source.processor.setCurrentPreset (c.saved.name, c.saved.isUser, c.saved.isModified);
        source.processor.setSavedWindowSize (c.width, c.height);
        juce::MemoryBlock bytes;
        source.processor.getStateInformation (bytes);

        ProcessorHarness target;
        target.processor.setCurrentPreset (c.before.name, c.before.isUser, c.before.isModified);
        restoreHostBytes (target.processor, bytes);

        const auto expected = allPlainValues (source);
        const auto restored = allPlainValues (target);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // First confirms, within 0.005, that the source really holds the edited values, so a
            // round trip of defaults cannot pass by accident; the restored value must then match
            // exactly.
            EXPECT_NEAR (expected[i], kEditedValues[i].second, 0.005f) << kParameterTable[i].id;
            EXPECT_FLOAT_EQ (restored[i], expected[i]) << kParameterTable[i].id;
        }
        expectTracking (target.processor, c.saved);
        expectSavedSize (target.processor, c.width, c.height, true);
    }
}

TEST (HostState, StateWithoutSavedSizeKeepsWidthAndHeightAndClearsTheFlag)
{
    // The source's state carries width and height but marks them as not set.
    ProcessorHarness source;
    source.set (idOf (Param::transform), 70.0f);
    source.processor.setSavedWindowSize (900.0f, 536.0f);
    source.processor.clearSavedWindowSize();
    source.processor.setCurrentPreset ({}, false, false);
    const auto withSize = source.processor.getStateTree();
    auto withoutUiProperties = withSize.createCopy();
    // Removing all seven ui properties leaves the root with none, as asserted below, so the second
    // case is a state from which only parameters can be read.
    for (const auto* property :
         { "uiCurrentPresetName", "uiCurrentPresetIsUser", "uiCurrentPresetModified", "uiCurrentPresetFile",
           "uiSavedWindowWidth", "uiSavedWindowHeight", "uiSavedWindowSizeSet" })
        withoutUiProperties.removeProperty (property, nullptr);
    ASSERT_EQ (withoutUiProperties.getNumProperties(), 0);

    // Both a state marking the size as unset and one without ui properties must reset tracking to
    // the "Presets" default and clear the flag, while keeping the target's own 1300 x 774 size.
    for (const auto& state : { withSize, withoutUiProperties })
    {
        ProcessorHarness target;
        target.processor.setCurrentPreset ("Mine", true, true);
        target.processor.setSavedWindowSize (1300.0f, 774.0f);
        restoreHostBytes (target.processor, hostBytes (state));

        EXPECT_FLOAT_EQ (target.get (idOf (Param::transform)), 70.0f);
        expectTracking (target.processor, { "Presets", false, false });
        expectSavedSize (target.processor, 1300.0f, 774.0f, false);
    }
}

TEST (HostState, MissingParameterTakesItsDefault)
{
    ProcessorHarness source;
    source.set (idOf (Param::mix), 40.0f);
    source.set (idOf (Param::grainSize), 300.0f);
    auto state = source.processor.getStateTree();
    // Without its child, mix falls back to its default of 100 instead of keeping the target's 30,
    // while grainSize still restores to 300.
    state.removeChild (state.getChildWithProperty ("id", idOf (Param::mix)), nullptr);

    ProcessorHarness target;
    target.set (idOf (Param::mix), 30.0f);
    restoreHostBytes (target.processor, hostBytes (state));

    EXPECT_FLOAT_EQ (target.get (idOf (Param::mix)), 100.0f);
    EXPECT_FLOAT_EQ (target.get (idOf (Param::grainSize)), 300.0f);
}

TEST (HostState, NumbersThatAreNotFiniteCountAsMissing)
{
    ProcessorHarness source;
    source.set (idOf (Param::grainSize), 300.0f);
    source.set (idOf (Param::mix), 40.0f);
    source.processor.setSavedWindowSize (900.0f, 536.0f);
    auto state = source.processor.getStateTree();
    // A "nan" value counts as missing, so grainSize returns to its default of 120 instead of
    // keeping the target's 500, and mix is unaffected.
    state.getChildWithProperty ("id", idOf (Param::grainSize)).setProperty ("value", "nan", nullptr);
    // The non-finite width and height are discarded, so the target keeps 1300 x 774, while the set
    // flag still arrives as true from the source.
    state.setProperty ("uiSavedWindowWidth", "nan", nullptr);
    state.setProperty ("uiSavedWindowHeight", "-inf", nullptr);

    ProcessorHarness target;
    target.set (idOf (Param::grainSize), 500.0f);
    target.processor.setSavedWindowSize (1300.0f, 774.0f);
    restoreHostBytes (target.processor, hostBytes (state));

    EXPECT_FLOAT_EQ (target.get (idOf (Param::grainSize)), 120.0f);
    EXPECT_FLOAT_EQ (target.get (idOf (Param::mix)), 40.0f);
    expectSavedSize (target.processor, 1300.0f, 774.0f, true);
}

TEST (HostState, UnreadableBytesChangeNothing)
{
    ProcessorHarness source;
    source.set (idOf (Param::transform), 10.0f);
    const auto valid = hostBytes (source.processor.getStateTree());
    const auto* validBytes = static_cast<const char*> (valid.getData());

    // Each helper copies the valid state and damages one part: the four bytes at offset 0, the
    // little-endian length at offset 4, or one byte of the text.
    auto withMagic = [&valid] (const char* magic)
    {
        auto bytes = valid;
        bytes.copyFrom (magic, 0, 4);
        return bytes;
    };
    auto withLength = [&valid] (std::uint32_t length)
    {
        auto bytes = valid;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        bytes.copyFrom (&littleEndian, 4, 4);
        return bytes;
    };
    auto withNulAt = [&valid] (size_t offset)
    {
        auto bytes = valid;
        bytes[offset] = 0;
        return bytes;
    };
    // Frames arbitrary text with a declared length that may disagree with it, then a NUL byte.
    const auto wrap = [] (const juce::String& text, std::uint32_t length)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        out.write ("VC2!", 4);
        out.writeInt (static_cast<int> (length));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return bytes;
    };
    const auto xmlText = source.processor.getStateTree().toXmlString();
    // Half of the XML text, so the framing is well formed but the document never closes.
    const auto truncated = xmlText.substring (0, xmlText.length() / 2);
    // A declared length of 104857600 bytes, far beyond the text that follows.
    const auto hundredMegabytes = 100u * 1024u * 1024u;

    // A document ending in the first byte of a three-byte character.
    const char brokenCharacter[] = "VC2!\x0e\0\0\0<PARAMETERS/>\xe0";
    // sizeof counts the literal's terminating NUL, so the block ends with the broken byte followed
    // by a zero.
    const juce::MemoryBlock notUtf8 (brokenCharacter, sizeof (brokenCharacter));

    struct Case
    {
        juce::String what;
        juce::MemoryBlock bytes;
    };
    std::vector<Case> cases {
        { "eight bytes of garbage", juce::MemoryBlock ("\x13\x37\xca\xfe\x00\x42\xff\x01", 8) },
        { "the first eight bytes of a valid state", juce::MemoryBlock (validBytes, 8) },
        { "wrong magic number", withMagic ("VC3!") },
        { "zero length", withLength (0) },
        { "length with the top bit set",
          withLength (0x80000000u | static_cast<std::uint32_t> (valid.getSize())) },
        { "text that is not XML", wrap ("not xml <<<", 11) },
        { "a truncated document",
          wrap (truncated, static_cast<std::uint32_t> (truncated.getNumBytesAsUTF8())) },
        { "a 100 MB length over a truncated document", wrap (truncated, hundredMegabytes) },
        { "text that is not UTF-8", notUtf8 },
        { "a NUL byte inside the text", withNulAt (valid.getSize() / 2) },
    };
    // Hostile documents are framed with their true length, so only their content can cause
    // rejection.
    for (const auto& hostile : hostileXmlDocuments())
        cases.push_back ({ hostile.what, wrap (hostile.text, static_cast<std::uint32_t> (
                                                                 hostile.text.getNumBytesAsUTF8())) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what.toStdString());
        ProcessorHarness target;
        // The target gets a non-default size, an undo and a redo step, and user tracking, so a
        // partial restore of any of them would differ from the snapshot below.
        target.processor.setSavedWindowSize (1300.0f, 774.0f);
        makeUndoAndRedoAvailable (target);
        target.processor.setCurrentPreset ("Mine", true, true);
        const auto before = target.processor.getStateTree();

        restoreHostBytes (target.processor, c.bytes);

        EXPECT_TRUE (target.processor.getStateTree().isEquivalentTo (before));
        // A rejected restore must keep history, unlike a successful one in the next test.
        EXPECT_TRUE (target.processor.canUndo());
        EXPECT_TRUE (target.processor.canRedo());
    }
}

TEST (HostState, RestoreEmptiesTheHistoryEvenDuringAnEdit)
{
    ProcessorHarness source;
    source.set (idOf (Param::transform), 90.0f);
    const auto bytes = hostBytes (source.processor.getStateTree());

    ProcessorHarness target;
    makeUndoAndRedoAvailable (target);
    // An edit is still open when the restore arrives.
    target.processor.beginUndoableEdit ("Edit Orvane");
    target.set (idOf (Param::mix), 20.0f);
    restoreHostBytes (target.processor, bytes);
    // A successful restore drops both the undo and the redo step made above.
    EXPECT_FALSE (target.processor.canUndo());
    EXPECT_FALSE (target.processor.canRedo());

    // The drag that was open during the restore ends without recording a step.
    target.processor.endUndoableEdit();
    EXPECT_FALSE (target.processor.canUndo());
    // The restored transform of 90 survives the end of the open edit, which neither records nor
    // reverts it.
    EXPECT_FLOAT_EQ (target.get (idOf (Param::transform)), 90.0f);
}

TEST (HostState, ReadsTheStoredHostState)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (fixtureFile ("host-state-1.0.1.bin").loadFileAsData (bytes));

    ProcessorHarness harness;
    restoreHostBytes (harness.processor, bytes);

    // The stored file must yield every edited value within 0.005, and its tracking and size must
    // match the values fixed in the file.
    for (const auto& [id, value] : kEditedValues)
        EXPECT_NEAR (harness.get (id), value, 0.005f) << id;
    expectTracking (harness.processor, { "Night Drive", true, true });
    expectSavedSize (harness.processor, 1344.0f, 800.0f, true);
    EXPECT_EQ (harness.processor.getBypassParameter()->getValue(), 0.0f)
        << "a state from before the host bypass";
}

namespace
{
// The engine's values as one comparable tuple.
auto asTuple (const EngineParameters& p)
{
    // Comparing the tuples lets one != check every engine and grain field at once; a field left
    // out here is never compared.
    const auto& g = p.grains;
    return std::make_tuple (p.power, p.transform, p.feedback, p.freeze, p.hpf, p.lpf, p.motion, p.diffuse,
                            p.space, p.spaceSize, p.color, p.width, p.mix, p.output, g.grainSize, g.grainRate,
                            g.rateSync, g.density, g.captureLength, g.position, g.jitter, g.drift, g.reverse,
                            g.spread, g.smooth);
}

// At every parameter change of a state or preset being applied, asks from another thread, as the
// audio thread would: can it take the callback lock at once, and does the next block run on the
// values from before the change, all of them?
class ApplyWatcher : private juce::AudioProcessorParameter::Listener
{
    // Declared before before, which is initialised from it, so member initialisation reads a bound
    // reference.
    OrvaneAudioProcessor& processor;

public:
    // before snapshots the values the next block would use prior to any change the apply makes.
    explicit ApplyWatcher (OrvaneAudioProcessor& processorToWatch)
        : processor (processorToWatch)
        , before (processor.parametersForNextBlock())
    {
        // Listening to every parameter catches each single change an apply makes.
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    // The watcher is destroyed before the harness that owns the processor, so removing listeners
    // here keeps the processor from calling a destroyed object.
    ~ApplyWatcher() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    // The constructor's listener registrations belong to this one object, so copies are not
    // allowed.
    ApplyWatcher (const ApplyWatcher&) = delete;
    ApplyWatcher& operator= (const ApplyWatcher&) = delete;

    int changes = 0;
    int blockedChanges = 0;
    int halfAppliedBlocks = 0;
    const EngineParameters before;

private:
    // Runs inside each parameter change and joins before returning, so the other thread sees the
    // processor mid-apply, the apply waits, and the counts are exact.
    void parameterValueChanged (int, float) override
    {
        ++changes;
        std::thread audioThread (
            [this]
            {
                // tryEnter counts a held lock instead of waiting, which would deadlock, since this
                // thread is joined while the apply holds the lock.
                if (! processor.getCallbackLock().tryEnter())
                {
                    ++blockedChanges;
                    return;
                }
                // Any difference from the snapshot means a block would run on a mix of old and new
                // values.
                if (asTuple (processor.parametersForNextBlock()) != asTuple (before))
                    ++halfAppliedBlocks;
                processor.getCallbackLock().exit();
            });
        audioThread.join();
    }

    void parameterGestureChanged (int, bool) override {}
};
} // namespace

TEST (StateApply, NoBlockSeesAHalfAppliedStateOrPreset)
{
    TemporaryFolder appData;
    ProcessorHarness source;
    source.processor.getUserDataStore().setApplicationDataFolder (appData.get());
    setEditedValues (source);
    // The saved user preset carries the edited values that the user preset case loads.
    ASSERT_TRUE (source.processor.saveUserPreset ("Edited"));
    const auto editedBytes = hostBytes (source.processor.getStateTree());

    struct Case
    {
        const char* what;
        std::function<void (OrvaneAudioProcessor&)> prepare, apply;
    };
    const auto nothing = [] (auto&) {};
    const Case cases[] = {
        { "host state", nothing, [&] (auto& p) { restoreHostBytes (p, editedBytes); } },
        { "factory preset", nothing, [] (auto& p) { p.loadFactoryPreset ("Deep Space"); } },
        // The file's power and output are replaced by the current ones; no block may play them.
        { "user preset", nothing, [] (auto& p) { EXPECT_TRUE (p.loadUserPreset ("Edited.xml")); } },
        { "undo", [] (auto& p) { p.loadFactoryPreset ("Pulse Dust"); }, [] (auto& p) { p.undo(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness target;
        target.processor.getUserDataStore().setApplicationDataFolder (appData.get());
        target.set (idOf (Param::freeze), 1.0f);
        c.prepare (target.processor);
        // The watcher is built after prepare, so in the undo case the factory preset load is part
        // of the snapshot and is not watched.
        ApplyWatcher watcher (target.processor);
        c.apply (target.processor);
        // More than two changes shows the apply really changed several parameters, so the zero
        // counts below mean something.
        EXPECT_GT (watcher.changes, 2);
        EXPECT_EQ (watcher.blockedChanges, 0) << "the audio thread never waits for an apply";
        EXPECT_EQ (watcher.halfAppliedBlocks, 0);
        // Shows the snapshot check was not simply stale: after the apply, the next block uses the
        // new values.
        EXPECT_NE (asTuple (target.processor.parametersForNextBlock()), asTuple (watcher.before))
            << "the block after the apply runs on the new values";
    }
}
