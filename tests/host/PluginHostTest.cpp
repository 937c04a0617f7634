// Loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting and checks what a
// host sees: identity, parameters, layouts, processing and state.

#include "host/BundlePaths.h"
#include "product/ParameterTable.h"
#include "support/BusLayouts.h"
#include "support/ClickMeasure.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <map>
#include <string>
#include <vector>

// Set before the JUCE VST3 header so that it brings in only the SDK's declarations, which
// vst3ProgramNames needs for IUnitInfo.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wold-style-cast", "-Wpedantic", "-Wnull-dereference",
                                     "-Wdouble-promotion", "-Wunused-parameter", "-Wcast-align")
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::String vst3BundlePath;
// Both paths are filled in by main from the command line and read through BundlePaths.h.
juce::String lv2BundlePath;

namespace
{
// VST3 hosts see the plug-in's skewed normalisation; an LV2 host only knows the plain range.
// (The centred skews of hpf and lpf play no part: their defaults sit at the ends of their ranges.)
float normalisedDefault (const ParameterSpec& p, bool skewed)
{
    // The default's position along the plain range. VST3 raises it to the skew power. E.g. start
    // 0, end 100, default 25 and skew 0.5 give a linear 0.25 and a skewed 0.5.
    const auto linear = (p.defaultValue - p.start) / (p.end - p.start);
    return skewed ? std::pow (linear, p.skew) : linear;
}

// A description and the instance created from it; both stay null when loading fails.
struct LoadedPlugin
{
    std::unique_ptr<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

LoadedPlugin load (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    // Exactly one plug-in type must be found. Failures are recorded as non-fatal expectations, so
    // callers check the instance themselves.
    format.findAllTypesForFile (types, identifier);
    EXPECT_EQ (types.size(), 1) << identifier;
    if (types.isEmpty())
        return {};

    LoadedPlugin plugin;
    // The description is copied because types owns the one it found and destroys it when load
    // returns.
    plugin.description = std::make_unique<juce::PluginDescription> (*types[0]);
    juce::String error;
    // Instances are created for 48 kHz and 512-sample blocks, the same settings every processing
    // helper below uses.
    plugin.instance = format.createInstanceFromDescription (*plugin.description, 48000.0, 512, error);
    EXPECT_NE (plugin.instance, nullptr) << error;
    return plugin;
}

// Returns the first parameter whose name, read up to 100 characters, matches, or null. It is used
// where the LV2 host's parameter order differs from the plug-in's.
juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Processes a stereo sine in 512-sample blocks; returns the last block. LV2 delivers parameter
// changes and state to the plug-in while it processes, so hosts process between edits.
juce::AudioBuffer<float> processSine (juce::AudioPluginInstance& instance, int numBlocks = 94)
{
    // Each call prepares afresh and releases at the end, so calls can follow one another and edits
    // made between them reach the next one.
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (channel, i,
                                  0.5f * std::sin (static_cast<float> (block * 512 + i) * 0.0575f));
        instance.processBlock (buffer, midi);
    }
    instance.releaseResources();
    return buffer;
}

// The plug-in in the bundle of the given format ("VST3" or "LV2"), through a format object of its own
// that must outlive it.
LoadedPlugin loadBundle (const juce::String& formatName, const juce::String& bundlePath,
                         std::unique_ptr<juce::AudioPluginFormat>& format)
{
    if (formatName == juce::String ("VST3"))
    {
        // A VST3 bundle is found by its path.
        format = std::make_unique<juce::VST3PluginFormat>();
        return load (*format, bundlePath);
    }
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();
    // The LV2 format searches the bundle's parent directory, without recursion and synchronously,
    // and then loads the plug-in by its URI.
    lv2->searchPathsForPlugins (
        juce::FileSearchPath (juce::File (bundlePath).getParentDirectory().getFullPathName()), false, false);
    format = std::move (lv2);
    return load (*format, kLv2Uri);
}

// Each test runs once per format name. An ASSERT failing in SetUp stops the test before its body
// runs.
class PluginHostTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        formatName = GetParam();
        plugin = loadBundle (formatName, formatName == juce::String ("VST3") ? vst3BundlePath : lv2BundlePath,
                             format);
        ASSERT_NE (plugin.instance, nullptr);
    }

    juce::String formatName;
    std::unique_ptr<juce::AudioPluginFormat> format;
    // plugin is declared after format, so it is destroyed first, before the format it was created
    // through.
    LoadedPlugin plugin;
};
} // namespace

TEST_P (PluginHostTest, ShowsTheProductIdentity)
{
    const auto& description = *plugin.description;
    EXPECT_EQ (description.name, "Orvane");
    EXPECT_EQ (description.manufacturerName, "Halvek Audio");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (plugin.instance->getName(), "Orvane");
    // The version and category checks run only for VST3.
    if (formatName == juce::String ("VST3"))
    {
        EXPECT_EQ (description.version, "1.0.1");
        EXPECT_EQ (description.category, "Fx");
    }
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (plugin.instance->acceptsMidi());
    EXPECT_FALSE (plugin.instance->producesMidi());
    EXPECT_TRUE (plugin.instance->hasEditor());
}

TEST_P (PluginHostTest, ListsTheParametersInHostOrderWithTheirDefaults)
{
    const auto& parameters = plugin.instance->getParameters();
    const auto expectedCount = static_cast<int> (kParameterTable.size());

    // Both wrappers add the host's bypass switch to the plug-in's own parameters.
    ASSERT_EQ (parameters.size(), expectedCount + 1);
    EXPECT_NE (plugin.instance->getBypassParameter(), nullptr);

    // VST3 keeps the plug-in's order and normalisation; JUCE's LV2 host lists parameters in its
    // own order and normalises over the plain range.
    const auto isVst3 = formatName == juce::String ("VST3");
    for (int index = 0; index < expectedCount; ++index)
    {
        const auto& expected = kParameterTable[static_cast<size_t> (index)];
        SCOPED_TRACE (expected.name);
        // VST3 parameters are matched by index, which must follow kParameterTable's order; LV2
        // parameters are matched by name.
        auto* parameter = isVst3 ? parameters[index] : findByName (*plugin.instance, expected.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
        // The tolerance of 2e-4 leaves room for the rounding of the normalised default.
        EXPECT_NEAR (parameter->getValue(), normalisedDefault (expected, isVst3), 2.0e-4f);
        EXPECT_TRUE (parameter->isAutomatable());
    }
}

namespace
{
// The plain value of a normalised one, by the plug-in's own mapping and steps (VST3) or linearly
// (LV2).
float plainValue (const ParameterSpec& spec, float normalised, bool skewed)
{
    // VST3 uses the plug-in's interval and skew, and a centre, when given, replaces the skew so
    // that the centre maps to 0.5. LV2 is linear with no steps. snapToLegalValue then clamps to
    // the range and snaps to the interval.
    juce::NormalisableRange<float> range (spec.start, spec.end, skewed ? spec.interval : 0.0f,
                                          skewed ? spec.skew : 1.0f);
    if (skewed && spec.centre > 0.0f)
        range.setSkewForCentre (spec.centre);
    return range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

// Half the step of the last digit the text shows, in the parameter's plain units.
float shownResolution (const juce::String& text)
{
    // Only the leading sign, digit and point characters are kept.
    const auto number = text.trimStart().initialSectionContainingOnly ("+-0123456789.");
    const auto decimals = number.containsChar ('.') ? number.length() - number.indexOfChar ('.') - 1 : 0;
    const auto scale = text.contains ("kHz") ? 1000.0f : 1.0f;
    // Half a step of the last shown digit, widened by 0.1% against float rounding. E.g. "12.5 ms"
    // gives 0.5 * 0.1 * 1.001 = 0.05005, "1.25 kHz" gives 0.5 * 1000 * 0.01 * 1.001 = 5.005 Hz,
    // and text without a number gives 0.5005.
    return 0.5f * scale * std::pow (10.0f, -static_cast<float> (decimals)) * 1.001f;
}
} // namespace

// A value's text, typed back into the host, gives the value it shows. An LV2 host makes its own
// text: JUCE's shows a toggle as "On" or "Off" but reads typed text only as a number.
TEST_P (PluginHostTest, ReadsBackTheTextItShowsForEachValue)
{
    const auto isVst3 = formatName == juce::String ("VST3");
    for (size_t index = 0; index < kParameterTable.size(); ++index)
    {
        const auto& spec = kParameterTable[index];
        SCOPED_TRACE (spec.id);
        if (! isVst3 && spec.kind == ParameterKind::toggle)
            continue;
        auto* parameter = isVst3 ? plugin.instance->getParameters()[static_cast<int> (index)]
                                 : findByName (*plugin.instance, spec.name);
        ASSERT_NE (parameter, nullptr);

        // Both ends, the middle and the default are tried for every parameter.
        for (const auto normalised : { 0.0f, 0.5f, 1.0f, normalisedDefault (spec, isVst3) })
        {
            const auto text = parameter->getText (normalised, 1024);
            SCOPED_TRACE (text);
            const auto readBack = parameter->getValueForText (text);
            // The text must survive the round trip unchanged: the value read back shows as the
            // same text.
            EXPECT_EQ (parameter->getText (readBack, 1024), text);
            EXPECT_NEAR (plainValue (spec, readBack, isVst3), plainValue (spec, normalised, isVst3),
                         shownResolution (text));
            if (isVst3 && spec.unit != ParameterUnit::none)
            {
                // Only VST3 shows the unit in the text, so a parameter with a unit must show more
                // than digits and signs.
                EXPECT_FALSE (text.containsOnly ("+-0123456789.")) << "shows its unit";
            }
        }
    }
}

TEST_P (PluginHostTest, AcceptsMatchingMonoAndStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    auto& instance = *plugin.instance;
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    // Only VST3 is checked for mono and for mismatched layouts; LV2 is checked for stereo to
    // stereo alone.
    if (formatName == juce::String ("VST3"))
    {
        EXPECT_TRUE (instance.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
        EXPECT_FALSE (instance.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
        EXPECT_FALSE (instance.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    }
}

TEST_P (PluginHostTest, ProcessesAudio)
{
    auto& instance = *plugin.instance;
    // Mix at 0 makes the output the dry input.
    findByName (instance, "Mix")->setValueNotifyingHost (0.0f);
    const auto dry = processSine (instance);

    auto rms = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < dry.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (dry.getSample (channel, i)));
            rms += static_cast<double> (dry.getSample (channel, i) * dry.getSample (channel, i));
        }
    // The RMS of the last block over both channels. The 0.01 tolerance covers the sine's level of
    // 0.5 / sqrt(2), about 0.354.
    rms = std::sqrt (rms / (2.0 * dry.getNumSamples()));
    EXPECT_NEAR (rms, 0.5 / std::sqrt (2.0), 0.01) << "mix 0 passes the input at its own level";
}

TEST_P (PluginHostTest, RestoresParametersFromSavedState)
{
    auto& instance = *plugin.instance;
    auto* transform = findByName (instance, "Transform");
    auto* density = findByName (instance, "Density");
    auto* rateSync = findByName (instance, "Rate Sync");
    ASSERT_TRUE (transform != nullptr && density != nullptr && rateSync != nullptr);

    // Saved values are set and processed first, so that the LV2 host has passed them to the
    // plug-in before the state is taken.
    transform->setValueNotifyingHost (0.8f);
    density->setValueNotifyingHost (1.0f);
    rateSync->setValueNotifyingHost (0.5f);
    processSine (instance, 1);
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    // Different values are set, and a block is processed so that they take effect. The state is
    // then restored and another block processed before the normalised values are read back.
    transform->setValueNotifyingHost (0.1f);
    density->setValueNotifyingHost (0.0f);
    rateSync->setValueNotifyingHost (0.0f);
    processSine (instance, 1);
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processSine (instance, 1);

    EXPECT_NEAR (transform->getValue(), 0.8f, 1.0e-4f);
    EXPECT_NEAR (density->getValue(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (rateSync->getValue(), 0.5f, 1.0e-4f);
}

namespace
{
// Plays a quarter second of noise and then silence; returns the output.
juce::AudioBuffer<float> processBurst (juce::AudioPluginInstance& instance)
{
    // 60 blocks of 512 samples last 30720 samples, 0.64 s. The noise in the first 12000 samples,
    // 0.25 s, lies in [-0.5, 0.5).
    constexpr int kBlock = 512;
    constexpr int kBlocks = 60;
    constexpr int kBurstSamples = 12000;
    instance.setPlayConfigDetails (2, 2, 48000.0, kBlock);
    instance.prepareToPlay (48000.0, kBlock);

    juce::AudioBuffer<float> output (2, kBlock * kBlocks);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    // A fixed seed makes every call feed identical input, which lets renders from two instances be
    // compared sample for sample.
    juce::Random random (7);
    for (int index = 0; index < kBlocks; ++index)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlock; ++i)
                block.setSample (channel, i,
                                 index * kBlock + i < kBurstSamples ? random.nextFloat() - 0.5f : 0.0f);
        instance.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, index * kBlock, block, channel, 0, kBlock);
    }
    instance.releaseResources();
    return output;
}

float rmsBetween (const juce::AudioBuffer<float>& buffer, double startSeconds, double endSeconds)
{
    // Seconds become sample indices at 48 kHz, e.g. 0.05 to 0.25 s covers samples 2400 to 12000.
    // The louder channel's RMS is returned.
    const auto start = static_cast<int> (startSeconds * 48000.0);
    const auto end = static_cast<int> (endSeconds * 48000.0);
    return std::max (buffer.getRMSLevel (0, start, end - start), buffer.getRMSLevel (1, start, end - start));
}

// Values are normalised and parameters found by name. A missing name fails the test, but ASSERT
// only returns from setAll, so the caller goes on.
void setAll (juce::AudioPluginInstance& instance, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [name, normalised] : values)
    {
        auto* parameter = findByName (instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalised);
    }
}
} // namespace

// Short grains taken from just behind the newest audio end with the input, so whatever sounds
// long after the burst is the diffuser's or the reverb's tail.
TEST_P (PluginHostTest, GranulatesAndAddsDiffusionAndReverberation)
{
    auto& instance = *plugin.instance;
    setAll (instance, { { "Transform", 1.0f },
                        { "Grain Size", 0.0f },
                        { "Position", 0.0f },
                        { "Jitter", 0.0f },
                        { "Drift", 0.0f },
                        { "Space Size", 1.0f },
                        { "Space", 0.0f },
                        { "Diffuse", 0.0f } });
    const auto plain = processBurst (instance);
    // This window lies inside the burst, which ends at 0.25 s.
    EXPECT_GT (rmsBetween (plain, 0.05, 0.25), 0.05f) << "the grains sound";
    // The tone filters' 20 Hz high-pass rings down over the first 100 ms after the last grain.
    EXPECT_LT (rmsBetween (plain, 0.35, 0.6), 1.0e-5f) << "nothing rings on without diffusion or space";

    // The instance keeps its earlier settings, so only Diffuse changes for this render.
    setAll (instance, { { "Diffuse", 1.0f } });
    const auto diffused = processBurst (instance);
    // The window starts 50 ms after the burst ends.
    EXPECT_GT (rmsBetween (diffused, 0.3, 0.35), 1.0e-4f) << "the diffuser smears the end of the burst";

    // Diffuse is reset so that whatever sounds late comes from the reverb alone.
    setAll (instance, { { "Diffuse", 0.0f }, { "Space", 1.0f } });
    const auto spacious = processBurst (instance);
    EXPECT_GT (rmsBetween (spacious, 0.3, 0.6), 1.0e-2f) << "the reverb rings on";
}

// The host's own bypass switch, as a host's bypass button uses it: both ways without a click over a
// dense cloud of long grains, and the plain input exactly once the crossfade has ended.
TEST_P (PluginHostTest, HostBypassSwitchesWithoutAClick)
{
    auto& instance = *plugin.instance;
    auto* bypass = instance.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    setAll (instance, { { "Transform", 1.0f },
                        { "Grain Size", 1.0f },
                        { "Smooth", 1.0f },
                        { "Density", 1.0f },
                        { "Jitter", 0.0f },
                        { "Spread", 0.0f },
                        { "Reverse", 0.0f },
                        { "Position", 0.0f },
                        { "Drift", 0.0f } });

    constexpr int kBlock = 512;
    for (const auto bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "bypass on" : "bypass off");
        // Each pass starts in the state opposite to the one it switches to: the bypass-on pass
        // starts processing (0), and the bypass-off pass starts bypassed (1).
        bypass->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        instance.setPlayConfigDetails (2, 2, 48000.0, kBlock);
        instance.prepareToPlay (48000.0, kBlock);
        juce::AudioBuffer<float> block (2, kBlock);
        juce::MidiBuffer midi;
        std::vector<float> left, right;
        long long played = 0;
        auto switchAt = size_t { 0 };
        constexpr int kWarmUpBlocks = 282, kSteadyBlocks = 24;
        // 282 warm-up blocks are about 3 s. 24 steady blocks are recorded before the switch and 24
        // after, and kSettledFrom / 512 blocks, truncated, are added on top.
        constexpr auto kBlocks =
            kWarmUpBlocks + 2 * kSteadyBlocks + static_cast<int> (ClickMeasure::kSettledFrom / kBlock);
        for (int index = 0; index < kBlocks; ++index)
        {
            // The switch happens after the 24 recorded steady blocks, so switchAt is 24 * 512 =
            // 12288, an index into left and right.
            if (index == kWarmUpBlocks + kSteadyBlocks)
            {
                bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
                switchAt = left.size();
            }
            for (int i = 0; i < kBlock; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, 0.5f * std::sin (static_cast<float> (played + i) * 0.0575f));
            played += kBlock;
            instance.processBlock (block, midi);
            // Only blocks after the warm-up are recorded.
            if (index >= kWarmUpBlocks)
                for (int i = 0; i < kBlock; ++i)
                {
                    left.push_back (block.getSample (0, i));
                    right.push_back (block.getSample (1, i));
                }
        }
        instance.releaseResources();

        const auto excess = ClickMeasure::excessDb (left, right, switchAt);
        std::printf ("%s %s: excess %+.1f dB\n", formatName.toRawUTF8(),
                     bypassed ? "bypass on" : "bypass off", excess);
        // The excess measured around the switch may be at most 3 dB.
        EXPECT_LE (excess, 3.0);
        if (bypassed)
        {
            // The last block is compared with the input it was fed, rebuilt from played - kBlock
            // because played was advanced before the block was processed. The match must be exact.
            auto largestDifference = 0.0f;
            for (int i = 0; i < kBlock; ++i)
                largestDifference = std::max (
                    largestDifference,
                    std::abs (block.getSample (0, i) -
                              0.5f * std::sin (static_cast<float> (played - kBlock + i) * 0.0575f)));
            EXPECT_EQ (largestDifference, 0.0f) << "the plain input once the crossfade has ended";
        }
    }
}

// Every TEST_P above runs twice, once with "VST3" and once with "LV2".
INSTANTIATE_TEST_SUITE_P (Formats, PluginHostTest, ::testing::Values ("VST3", "LV2"));

namespace
{
// The names in the component's first program list, as the VST3 validator reads them; JUCE's VST3
// host only lists program names when a plug-in has several programs.
juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& instance)
{
    // visitVST3Client is called only for a VST3 instance, so for any other format the list stays
    // empty.
    struct Reader : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (client.getIComponentPtr());
            Steinberg::Vst::ProgramListInfo list {};
            // Without the IUnitInfo interface, or without a first program list, no names are read.
            if (units == nullptr || units->getProgramListInfo (0, list) != Steinberg::kResultOk)
                return;
            for (Steinberg::int32 index = 0; index < list.programCount; ++index)
            {
                Steinberg::Vst::String128 name {};
                // String128 holds UTF-16 text, read here as JUCE's UTF-16 characters. A program
                // whose name cannot be read is skipped.
                if (units->getProgramName (list.id, index, name) == Steinberg::kResultOk)
                    names.add (juce::String (juce::CharPointer_UTF16 (
                        reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
            }
        }

        juce::StringArray names;
    } reader;
    instance.getExtensions (reader);
    return reader.names;
}
} // namespace

// With the grid lock on, synced grains start on the host's eighth-note grid however far from it
// playback starts: short grains over noise make each start an onset after silence.
TEST (Vst3Host, GridLockPutsOnsetsOnTheEighthNoteGrid)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    auto plugin = loadBundle ("VST3", vst3BundlePath, format);
    ASSERT_NE (plugin.instance, nullptr);
    auto& instance = *plugin.instance;
    setAll (instance, { { "Grid Lock", 1.0f },
                        { "Rate Sync", 0.5f }, // 1/8
                        { "Transform", 1.0f },
                        { "Grain Size", 0.0f },
                        { "Smooth", 0.0f },
                        { "Density", 0.0f },
                        { "Position", 0.0f },
                        { "Jitter", 0.0f },
                        { "Drift", 0.0f },
                        { "Spread", 0.0f },
                        { "Space", 0.0f } });

    // A play head reporting 120 BPM and a playing transport. Its position is moved on before each
    // block.
    struct PlayingFrom : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    } playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    instance.setPlayHead (&playHead);

    constexpr int kBlock = 512;
    // At 120 BPM and 48 kHz a quarter note lasts 24000 samples and an eighth note 12000.
    constexpr double kSamplesPerQuarter = 24000.0;
    instance.setPlayConfigDetails (2, 2, 48000.0, kBlock);
    instance.prepareToPlay (48000.0, kBlock);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random random (3);
    // Playback starts 0.37 beats in, away from any eighth-note line.
    const auto startBeat = 0.37;
    std::vector<double> onsets;
    auto silentSamples = 0;
    for (int index = 0; index < 400; ++index)
    {
        // E.g. block 10 starts at 0.37 + 5120 / 24000, about 0.583 beats.
        const auto blockBeat = startBeat + index * kBlock / kSamplesPerQuarter;
        playHead.info.setPpqPosition (blockBeat);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlock; ++i)
                block.setSample (channel, i, random.nextFloat() - 0.5f);
        instance.processBlock (block, midi);
        for (int i = 0; i < kBlock; ++i)
        {
            // A magnitude below 1e-4 counts as silence.
            if (std::abs (block.getSample (0, i)) < 1.0e-4f)
            {
                ++silentSamples;
                continue;
            }
            // An onset is a sounding sample after more than 2000 silent samples, about 42 ms. The
            // first 21 blocks are ignored.
            if (silentSamples > 2000 && index > 20)
                onsets.push_back (blockBeat + i / kSamplesPerQuarter);
            silentSamples = 0;
        }
    }
    instance.releaseResources();

    // 400 blocks are 204800 samples, about 8.5 quarter notes, so about 17 eighth-note lines pass.
    ASSERT_GE (onsets.size(), 14u) << "about 17 eighth notes play";
    for (const auto onset : onsets)
    {
        // The distance past the last eighth-note line (0.5 beats) must be under 48 samples, 1 ms.
        // An onset just before a line would measure almost half a beat and fail.
        const auto sinceGrid = onset - std::floor (onset / 0.5) * 0.5;
        EXPECT_LT (sinceGrid * kSamplesPerQuarter, 48.0)
            << "an onset at beat " << onset << " is off the grid";
    }
}

TEST (Vst3Host, ListsOneNamedProgramAndTheStepsOfEachSteppedParameter)
{
    juce::VST3PluginFormat format;
    auto plugin = load (format, vst3BundlePath);
    ASSERT_NE (plugin.instance, nullptr);

    // The VST3 component lists exactly one program, named "Default".
    EXPECT_EQ (vst3ProgramNames (*plugin.instance), juce::StringArray ("Default"));

    const auto& parameters = plugin.instance->getParameters();
    for (size_t index = 0; index < kParameterTable.size(); ++index)
    {
        const auto& spec = kParameterTable[index];
        SCOPED_TRACE (spec.id);
        const auto* parameter = parameters[static_cast<int> (index)];
        // Every kind other than continuous counts as stepped.
        const auto isStepped = spec.kind != ParameterKind::continuous;
        EXPECT_EQ (parameter->isDiscrete(), isStepped);
        if (isStepped)
        {
            // The steps count every whole value in the plain range, e.g. a range of 0 to 4 has 5.
            EXPECT_EQ (parameter->getNumSteps(), static_cast<int> (spec.end - spec.start) + 1);
        }
    }
}

namespace
{
// JUCE's VST3 host keeps the component's state base64-encoded in an XML document of its own, and
// JUCE's VST3 wrapper follows the plug-in's bytes with private data of its own.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // The host state is itself read with getXmlFromBinary. An empty block comes back when that
    // fails or when there is no IComponent child.
    if (const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(),
                                                                     static_cast<int> (hostState.getSize())))
        if (const auto* child = hostXml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

// Where the plug-in's own "VC2!" block starts inside the component's state, or -1.
int findPluginState (const juce::MemoryBlock& component)
{
    // A linear scan for the first "VC2!" marker.
    for (size_t offset = 0; offset + 4 <= component.getSize(); ++offset)
        if (std::memcmp (static_cast<const char*> (component.getData()) + offset, "VC2!", 4) == 0)
            return static_cast<int> (offset);
    return -1;
}

std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    const auto component = componentState (hostState);
    const auto offset = findPluginState (component);
    if (offset < 0)
        return nullptr;
    // The parse covers everything from the marker to the end, including the wrapper's own data
    // after the plug-in's block.
    return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (component.getData()) + offset,
                                                   static_cast<int> (component.getSize()) - offset);
}

// The host's state with the plug-in's block replaced by the given document.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginXml)
{
    const auto hostXml =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    const auto component = componentState (hostState);
    const auto offset = findPluginState (component);
    // An offset of zero or more means componentState found the IComponent child, so child below is
    // not null.
    if (hostXml == nullptr || offset < 0)
        return {};

    const auto* bytes = static_cast<const char*> (component.getData());
    // The old block is an 8-byte header (the marker and a 32-bit little-endian size), the text,
    // and one terminating byte. E.g. a size of 1000 means 1009 bytes are replaced.
    const auto oldLength =
        8 + static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + offset + 4)) + 1;
    juce::MemoryBlock replacement;
    juce::AudioProcessor::copyXmlToBinary (pluginXml, replacement);

    // The new component is the bytes before the old block, then the new block, then whatever
    // followed the old one.
    juce::MemoryBlock newComponent (bytes, static_cast<size_t> (offset));
    newComponent.append (replacement.getData(), replacement.getSize());
    newComponent.append (bytes + static_cast<size_t> (offset) + oldLength,
                         component.getSize() - static_cast<size_t> (offset) - oldLength);

    auto* child = hostXml->getChildByName ("IComponent");
    // The IComponent text is swapped for the new base64 text, and the host document is encoded
    // again.
    child->deleteAllTextElements();
    child->addTextElement (newComponent.toBase64Encoding());
    juce::MemoryBlock newHostState;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, newHostState);
    return newHostState;
}

double stateValueOf (const juce::XmlElement& pluginXml, const char* parameterId)
{
    // Looks up the child with that id; -1000, a value the comparisons here never expect, stands
    // for a missing one.
    const auto* param = pluginXml.getChildByAttribute ("id", parameterId);
    return param != nullptr ? param->getDoubleAttribute ("value") : -1000.0;
}
} // namespace

namespace
{
// JUCE's LV2 host keeps the plug-in's own state bytes, base64-encoded, in one property of its state
// document.
const juce::String kLv2StateStringProperty = ":StateString> \"";

juce::String lv2EncodedPluginState (const juce::String& hostStateText)
{
    // The encoded text runs from just after the property's opening quote to the next quote, since
    // base64 text never contains one.
    return hostStateText.fromFirstOccurrenceOf (kLv2StateStringProperty, false, false)
        .upToFirstOccurrenceOf ("\"", false, false);
}

juce::String asText (const juce::MemoryBlock& hostState)
{
    // The LV2 host's state is treated as text.
    return juce::String::createStringFromData (hostState.getData(), static_cast<int> (hostState.getSize()));
}

std::unique_ptr<juce::XmlElement> lv2PluginStateXml (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (lv2EncodedPluginState (asText (hostState))))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
}

juce::MemoryBlock withLv2PluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginXml)
{
    const auto text = asText (hostState);
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (pluginXml, bytes);
    // Every occurrence of the old encoded text is replaced. The result keeps a terminating null
    // byte, hence the + 1.
    const auto replaced = text.replace (lv2EncodedPluginState (text), bytes.toBase64Encoding());
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() + 1 };
}
} // namespace

// The editor keeps its last size in the processor, so a host reopens it, or a project restores it,
// at that size.
TEST_P (PluginHostTest, OpensItsEditorAtTheSizeTheProcessorSaved)
{
    auto& instance = *plugin.instance;
    const auto isVst3 = formatName == juce::String ("VST3");
    // One block is processed first so that the saved state reflects a running plug-in.
    processSine (instance, 1);
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto pluginXml = isVst3 ? pluginStateXml (saved) : lv2PluginStateXml (saved);
    ASSERT_NE (pluginXml, nullptr);

    // The saved size is flagged as set, so restoring it should make 900 by 536 the editor's size.
    pluginXml->setAttribute ("uiSavedWindowSizeSet", 1);
    pluginXml->setAttribute ("uiSavedWindowWidth", 900.0);
    pluginXml->setAttribute ("uiSavedWindowHeight", 536.0);
    const auto crafted =
        isVst3 ? withPluginState (saved, *pluginXml) : withLv2PluginState (saved, *pluginXml);
    instance.setStateInformation (crafted.getData(), static_cast<int> (crafted.getSize()));
    processSine (instance, 1);

    // The editor is opened twice, so that reopening is checked as well as the first opening.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::DocumentWindow window ("Orvane", juce::Colours::black, 0, true);
        // The window does not own the editor and sizes itself to it. clearContentComponent
        // detaches the editor before the unique_ptr deletes it.
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        EXPECT_TRUE (MessageLoop::runUntil ([&editor] { return editor->isShowing(); }));
        MessageLoop::settle();
        EXPECT_EQ (editor->getWidth(), 900);
        EXPECT_EQ (editor->getHeight(), 536);
        window.clearContentComponent();
    }
}

// A host's HiDPI scale reaches the editor through the VST3 wrapper, before it is shown or while it
// is. The editor then fills the same share of the display as without a scale: in the host's pixels
// its size stays put, within rounding, rather than growing by the scale.
TEST (Vst3Host, EditorUnderAHostScaleKeepsItsShareOfTheDisplay)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    // Each call loads a new plug-in through format, replacing the previous format. The previous
    // plug-in was destroyed when the earlier call returned.
    const auto openedSize = [&format] (float scale, bool scaleArrivesLater)
    {
        const auto plugin = loadBundle ("VST3", vst3BundlePath, format);
        juce::Rectangle<int> size;
        if (plugin.instance == nullptr)
            return size;
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.instance->createEditorIfNeeded());
        if (editor == nullptr)
            return size;
        // The scale is set either before the window is shown or once it is showing and the message
        // loop has settled.
        if (! scaleArrivesLater)
            editor->setScaleFactor (scale);
        juce::DocumentWindow window ("Orvane", juce::Colours::black, 0, true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        EXPECT_TRUE (MessageLoop::runUntil ([&editor] { return editor->isShowing(); }));
        MessageLoop::settle();
        if (scaleArrivesLater)
        {
            editor->setScaleFactor (scale);
            MessageLoop::settle();
        }
        size = editor->getLocalBounds();
        window.clearContentComponent();
        return size;
    };

    const auto unscaled = openedSize (1.0f, false);
    ASSERT_FALSE (unscaled.isEmpty());
    for (const auto scale : { 1.25f, 1.5f })
    {
        for (const auto scaleArrivesLater : { false, true })
        {
            SCOPED_TRACE (juce::String ("host scale ") + juce::String (scale) +
                          (scaleArrivesLater ? ", set while shown" : ", set before showing"));
            // Both scales are tried with both timings, four cases, each within 2 pixels of the
            // unscaled size.
            const auto scaled = openedSize (scale, scaleArrivesLater);
            EXPECT_NEAR (scaled.getWidth(), unscaled.getWidth(), 2);
            EXPECT_NEAR (scaled.getHeight(), unscaled.getHeight(), 2);
        }
    }
}

TEST (Vst3HostState, PresetNameAndFlagsTravelWithTheHostState)
{
    juce::VST3PluginFormat format;
    auto plugin = load (format, vst3BundlePath);
    ASSERT_NE (plugin.instance, nullptr);
    auto& instance = *plugin.instance;

    // Mix at 0.25 is 25 in the state, and changing it marks the current preset as modified.
    findByName (instance, "Mix")->setValueNotifyingHost (0.25f);
    processSine (instance, 1);
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto pluginXml = pluginStateXml (saved);
    ASSERT_NE (pluginXml, nullptr);
    // The expected state after Mix is changed: preset name "Presets", a factory preset, modified,
    // no saved window size, and a size of 1120 by 667.
    EXPECT_EQ (pluginXml->getStringAttribute ("uiCurrentPresetName"), "Presets");
    EXPECT_EQ (pluginXml->getStringAttribute ("uiCurrentPresetIsUser"), "0");
    EXPECT_EQ (pluginXml->getStringAttribute ("uiCurrentPresetModified"), "1");
    EXPECT_EQ (pluginXml->getStringAttribute ("uiSavedWindowSizeSet"), "0");
    EXPECT_DOUBLE_EQ (pluginXml->getDoubleAttribute ("uiSavedWindowWidth"), 1120.0);
    EXPECT_DOUBLE_EQ (pluginXml->getDoubleAttribute ("uiSavedWindowHeight"), 667.0);
    EXPECT_NEAR (stateValueOf (*pluginXml, "mix"), 25.0, 1.0e-3);

    // Each flag is restored once set and once clear, so neither can pass by keeping its old value.
    struct Crafted
    {
        int isUser, isModified;
        double width, mix;
    };
    // The two cases swap the flags and use different widths and mix values.
    for (const auto& c : { Crafted { 1, 0, 1400.0, 37.0 }, Crafted { 0, 1, 900.0, 64.0 } })
    {
        SCOPED_TRACE (c.isModified);
        pluginXml->setAttribute ("uiCurrentPresetName", "Deep Space");
        pluginXml->setAttribute ("uiCurrentPresetIsUser", c.isUser);
        pluginXml->setAttribute ("uiCurrentPresetModified", c.isModified);
        pluginXml->setAttribute ("uiSavedWindowSizeSet", 1);
        pluginXml->setAttribute ("uiSavedWindowWidth", c.width);
        pluginXml->setAttribute ("uiSavedWindowHeight", 600.0);
        // Mix is written in plain units. After restore its normalised value is mix * 0.01, e.g. 37
        // becomes 0.37.
        pluginXml->getChildByAttribute ("id", "mix")->setAttribute ("value", c.mix);
        const auto crafted = withPluginState (saved, *pluginXml);
        ASSERT_GT (crafted.getSize(), 8u);

        instance.setStateInformation (crafted.getData(), static_cast<int> (crafted.getSize()));
        processSine (instance, 1);
        EXPECT_NEAR (findByName (instance, "Mix")->getValue(), static_cast<float> (c.mix) * 0.01f, 1.0e-4f);

        // Saving again checks that the restored values survive into the next state, not just into
        // the parameters.
        juce::MemoryBlock again;
        instance.getStateInformation (again);
        const auto restored = pluginStateXml (again);
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getStringAttribute ("uiCurrentPresetName"), "Deep Space");
        EXPECT_EQ (restored->getIntAttribute ("uiCurrentPresetIsUser"), c.isUser);
        EXPECT_EQ (restored->getIntAttribute ("uiCurrentPresetModified"), c.isModified);
        EXPECT_EQ (restored->getStringAttribute ("uiSavedWindowSizeSet"), "1");
        EXPECT_DOUBLE_EQ (restored->getDoubleAttribute ("uiSavedWindowWidth"), c.width);
        EXPECT_NEAR (stateValueOf (*restored, "mix"), c.mix, 1.0e-3);
    }
}

namespace
{
// The bundle's description as a host reads it, with lilv.
class Lv2Description
{
public:
    // The world is created in the member initialiser before this body runs. Every node made
    // through node() is kept and freed in the destructor, so callers never free them.
    Lv2Description()
    {
        const auto bundleUri = "file://" + juce::File::addTrailingSeparator (lv2BundlePath);
        auto* bundle = node (bundleUri);
        lilv_world_load_bundle (world, bundle);
        // Loading the plug-in's resource brings in the data files the manifest refers to, which
        // hold the parameter descriptions.
        lilv_world_load_resource (world, node (kLv2Uri));
    }

    ~Lv2Description()
    {
        for (auto* n : nodes)
            lilv_node_free (n);
        lilv_world_free (world);
    }

    // The URI the description gives as the parameter's value of a property, or empty.
    std::string objectOf (const char* parameterId, const char* propertyUri)
    {
        // Takes the property's first value. Only a URI counts; a literal or a missing value gives
        // an empty string.
        auto* object = lilv_world_get (world, parameter (parameterId), node (propertyUri), nullptr);
        const std::string uri =
            object != nullptr && lilv_node_is_uri (object) ? lilv_node_as_uri (object) : "";
        lilv_node_free (object);
        return uri;
    }

    // The parameter's scale points as (label, value), by value.
    std::vector<std::pair<std::string, float>> scalePointsOf (const char* parameterId)
    {
        std::vector<std::pair<std::string, float>> points;
        // Points missing a label or a value are dropped, and the rest are sorted by value, so the
        // order in the description plays no part.
        auto* found = lilv_world_find_nodes (world, parameter (parameterId),
                                             node ("http://lv2plug.in/ns/lv2core#scalePoint"), nullptr);
        LILV_FOREACH (nodes, it, found)
        {
            const auto* point = lilv_nodes_get (found, it);
            auto* label =
                lilv_world_get (world, point, node ("http://www.w3.org/2000/01/rdf-schema#label"), nullptr);
            auto* value = lilv_world_get (world, point,
                                          node ("http://www.w3.org/1999/02/22-rdf-syntax-ns#value"), nullptr);
            if (label != nullptr && value != nullptr)
                points.emplace_back (lilv_node_as_string (label), lilv_node_as_float (value));
            lilv_node_free (label);
            lilv_node_free (value);
        }
        lilv_nodes_free (found);
        std::sort (points.begin(), points.end(),
                   [] (const auto& a, const auto& b) { return a.second < b.second; });
        return points;
    }

private:
    LilvNode* node (const juce::String& uri)
    {
        // Nodes pile up over the object's life and are freed only by the destructor.
        nodes.push_back (lilv_new_uri (world, uri.toRawUTF8()));
        return nodes.back();
    }

    LilvNode* parameter (const char* parameterId) { return node (kLv2Uri + ":" + parameterId); }

    LilvWorld* world = lilv_world_new();
    std::vector<LilvNode*> nodes;
};
} // namespace

TEST (Lv2Bundle, BinaryReportsTheUriTheDescriptionDeclares)
{
    juce::DynamicLibrary library;
    // The plug-in's shared library is opened directly, without a host.
    ASSERT_TRUE (library.open (juce::File (lv2BundlePath).getChildFile ("libOrvane.so").getFullPathName()));
    using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
    const auto descriptorFunction =
        reinterpret_cast<DescriptorFunction> (library.getFunction ("lv2_descriptor"));
    ASSERT_NE (descriptorFunction, nullptr);
    // Descriptor index 0 is the first plug-in in the library; its URI must match the one the tests
    // load by.
    const auto* descriptor = descriptorFunction (0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_EQ (juce::String (descriptor->URI), kLv2Uri);

    const auto manifest = juce::File (lv2BundlePath).getChildFile ("manifest.ttl").loadFileAsString();
    // An exact text match, so the manifest must have a newline and a tab between the URI and "a
    // lv2:Plugin".
    EXPECT_TRUE (manifest.contains ("<" + kLv2Uri + ">\n\ta lv2:Plugin"));
}

TEST (Lv2Bundle, DescriptionListsStepsInPlainUnits)
{
    Lv2Description description;
    // Scale points hold plain values, e.g. the rate choices 0 to 4 rather than their normalised
    // positions.
    const std::vector<std::pair<std::string, float>> rateSync { { "Free", 0.0f },
                                                                { "1/4", 1.0f },
                                                                { "1/8", 2.0f },
                                                                { "1/16", 3.0f },
                                                                { "1/32", 4.0f } };
    EXPECT_EQ (description.scalePointsOf ("rateSync"), rateSync);

    const std::vector<std::pair<std::string, float>> density { { "1", 1.0f }, { "2", 2.0f }, { "3", 3.0f },
                                                               { "4", 4.0f }, { "5", 5.0f }, { "6", 6.0f } };
    EXPECT_EQ (description.scalePointsOf ("density"), density);

    const std::vector<std::pair<std::string, float>> power { { "Off", 0.0f }, { "On", 1.0f } };
    EXPECT_EQ (description.scalePointsOf ("power"), power);
}

// Hosts show a patch parameter as a switch, whole steps or a continuous range by its value type,
// and label it with its unit.
TEST (Lv2Bundle, DescriptionGivesEachParameterItsValueTypeAndUnit)
{
    // Integer and choice parameters share atom:Int, so only their scale points tell them apart.
    const std::map<ParameterKind, std::string> valueTypes {
        { ParameterKind::toggle, "http://lv2plug.in/ns/ext/atom#Bool" },
        { ParameterKind::integer, "http://lv2plug.in/ns/ext/atom#Int" },
        { ParameterKind::choice, "http://lv2plug.in/ns/ext/atom#Int" },
        { ParameterKind::continuous, "http://lv2plug.in/ns/ext/atom#Float" },
    };
    // For a unitless parameter objectOf must find no unit URI at all.
    const std::map<ParameterUnit, std::string> units {
        { ParameterUnit::none, "" },
        { ParameterUnit::percent, "http://lv2plug.in/ns/extensions/units#pc" },
        { ParameterUnit::milliseconds, "http://lv2plug.in/ns/extensions/units#ms" },
        { ParameterUnit::hertz, "http://lv2plug.in/ns/extensions/units#hz" },
        { ParameterUnit::seconds, "http://lv2plug.in/ns/extensions/units#s" },
        { ParameterUnit::decibels, "http://lv2plug.in/ns/extensions/units#db" },
    };

    Lv2Description description;
    for (const auto& spec : kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        EXPECT_EQ (description.objectOf (spec.id, "http://www.w3.org/2000/01/rdf-schema#range"),
                   valueTypes.at (spec.kind));
        EXPECT_EQ (description.objectOf (spec.id, "http://lv2plug.in/ns/extensions/units#unit"),
                   units.at (spec.unit));
    }
}

namespace
{
// The build tree's bundles, when those under test are an installed copy of them.
juce::String referenceVst3BundlePath;
// Both reference paths stay empty unless main receives five arguments.
juce::String referenceLv2BundlePath;

// An installed copy of a bundle renders, sample for sample, what the build tree's renders. Each
// instance seeds its grains from the clock, so these settings leave every random draw out of the
// sound: no jitter, no reverse, no spread.
class InstalledBundleTest : public ::testing::Test
{
public:
    // Built by the factory that main registers, with the format name the test runs for.
    explicit InstalledBundleTest (juce::String name)
        : formatName (std::move (name))
    {
    }

    void TestBody() override
    {
        const auto isVst3 = formatName == juce::String ("VST3");
        std::unique_ptr<juce::AudioPluginFormat> installedFormat, referenceFormat;
        // Each bundle loads through its own format object, which lives until the end of TestBody.
        auto installed = loadBundle (formatName, isVst3 ? vst3BundlePath : lv2BundlePath, installedFormat);
        auto reference = loadBundle (formatName, isVst3 ? referenceVst3BundlePath : referenceLv2BundlePath,
                                     referenceFormat);
        ASSERT_TRUE (installed.instance != nullptr && reference.instance != nullptr);

        std::vector<juce::AudioBuffer<float>> renders;
        // Both instances get identical settings and identical burst input.
        for (auto* instance : { installed.instance.get(), reference.instance.get() })
        {
            setAll (*instance, { { "Transform", 1.0f },
                                 { "Jitter", 0.0f },
                                 { "Reverse", 0.0f },
                                 { "Spread", 0.0f },
                                 { "Space", 0.5f } });
            renders.push_back (processBurst (*instance));
        }
        EXPECT_GT (rmsBetween (renders[0], 0.05, 0.25), 0.05f) << "the grains sound";
        // Space at 0.5 makes the comparison cover a reverb tail as well as the grains.
        EXPECT_GT (rmsBetween (renders[0], 0.3, 0.6), 1.0e-3f) << "the reverb rings on";

        auto largestDifference = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < renders[0].getNumSamples(); ++i)
                largestDifference =
                    std::max (largestDifference, std::abs (renders[0].getSample (channel, i) -
                                                           renders[1].getSample (channel, i)));
        // Any difference at all fails: the renders must match bit for bit.
        EXPECT_EQ (largestDifference, 0.0f);
    }

private:
    juce::String formatName;
};
} // namespace

// orvane_host_tests VST3_BUNDLE LV2_BUNDLE [REFERENCE_VST3_BUNDLE REFERENCE_LV2_BUNDLE]: with the
// build tree's bundles as references, the bundles under test must also render like them.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // InitGoogleTest has already removed the test framework's own flags, so argc counts only the
    // bundle paths. With any other count the paths stay empty and loading fails.
    if (argc == 3 || argc == 5)
    {
        vst3BundlePath = argv[1];
        lv2BundlePath = argv[2];
    }
    if (argc == 5)
    {
        referenceVst3BundlePath = argv[3];
        referenceLv2BundlePath = argv[4];
        // The tests are registered before RUN_ALL_TESTS so they join the run. The factory captures
        // a pointer to a string literal, which outlives the run.
        for (const auto* formatName : { "VST3", "LV2" })
            ::testing::RegisterTest (
                "InstalledBundle", (std::string ("RendersLikeTheReference/") + formatName).c_str(), nullptr,
                nullptr, __FILE__, __LINE__,
                [formatName]() -> InstalledBundleTest* { return new InstalledBundleTest (formatName); });
    }

    const WindowManagerAtoms atoms;
    // The JUCE GUI initialiser lives through the whole run, because the editor tests create
    // windows and run the message loop.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
