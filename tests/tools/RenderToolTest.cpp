// orvane-render run as a user runs it: a separate process on files in a temporary folder.

#include "support/HostileXml.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// What one renderer run reports. exitCode stays -1 when the process did not start or was killed;
// output is then empty or "hung".
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

// Each test gets its own TemporaryFolder, so the input, output and state files of one test never
// meet another's. path names a file inside that folder.
class RenderToolTest : public ::testing::Test
{
protected:
    // A run that has not ended after timeoutMs is killed and reports exit code -1 and "hung".
    RunResult run (const juce::StringArray& arguments, int timeoutMs = 120000)
    {
        // The renderer's path comes first, then the arguments in the order given.
        juce::StringArray command { ORVANE_RENDER_PATH };
        command.addArray (arguments);
        juce::ChildProcess process;
        RunResult result;
        if (! process.start (command))
            return result;
        if (! process.waitForProcessToFinish (timeoutMs))
        {
            process.kill();
            result.output = "hung";
            return result;
        }
        // The output is read only after the process has ended. With the default start flags it
        // holds both standard output and standard error, so the messages checked below are found
        // whichever stream carries them.
        result.output = process.readAllProcessOutput();
        result.exitCode = static_cast<int> (process.getExitCode());
        return result;
    }

    juce::String path (const char* name) const { return folder.get().getChildFile (name).getFullPathName(); }

    // Writes a 32-bit float WAV of a chirp with noise, one channel per entry of channels.
    juce::String writeInput (const char* name, int channels, double seconds = 1.0)
    {
        // Samples at 48 kHz, so one second is 48000 frames. The phase 0.002·i·(1 + 0.0001·i) grows
        // faster than linearly, so the pitch sweeps upward. Noise in ±0.05 around a 0.3 sine puts
        // the peak near 0.35, about -9 dBFS.
        juce::AudioBuffer<float> audio (channels, static_cast<int> (seconds * 48000.0));
        // A fixed seed gives the same noise on every run, so an input file is the same each time
        // it is written.
        juce::Random random (11);
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (channel, i,
                                 0.3f * std::sin (0.002f * static_cast<float> (i) *
                                                  (1.0f + 0.0001f * static_cast<float> (i))) +
                                     0.1f * (random.nextFloat() - 0.5f));
        writeWav (path (name), audio);
        return path (name);
    }

    static void writeWav (const juce::String& file, const juce::AudioBuffer<float>& audio)
    {
        // The old file is deleted first because the stream created next writes at the end of an
        // existing file instead of truncating it.
        juce::File (file).deleteFile();
        auto stream = juce::File (file).createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            stream.get(), 48000.0, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
        // An ASSERT here returns only from this helper. The calling test goes on and fails later,
        // when the file cannot be read back.
        ASSERT_NE (writer, nullptr);
        // From here on the writer owns the stream and deletes it. The stream is released only
        // after the writer exists, so a failed creation still frees the stream through the
        // unique_ptr.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    static juce::AudioBuffer<float> readWav (const juce::String& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (file)));
        juce::AudioBuffer<float> audio;
        // A missing or unreadable file gives an empty buffer with no channels, which the callers'
        // channel and length checks then reject.
        if (reader == nullptr)
            return audio;
        audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    TemporaryFolder folder;
};

// Bitwise comparison, stricter than ==. Two buffers are equal only if every float has the same bit
// pattern, so 0.0f and -0.0f count as different.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}
} // namespace

TEST_F (RenderToolTest, TransparentSettingsReturnTheInput)
{
    for (const auto channels : { 1, 2 })
    {
        const auto input = writeInput ("in.wav", channels);
        const auto result =
            run ({ input, path ("out.wav"), "--float", "--set", "transform=0", "--set", "mix=100" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("real-time factor")) << result.output;

        const auto in = readWav (input);
        const auto out = readWav (path ("out.wav"));
        ASSERT_EQ (out.getNumChannels(), channels);
        ASSERT_GE (out.getNumSamples(), in.getNumSamples());
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < in.getNumSamples(); ++i)
                ASSERT_NEAR (out.getSample (channel, i), in.getSample (channel, i), 1.0e-6f) << i;
    }
}

// The same seed must give bit-identical renders, and a different seed must change at least one
// sample. The half-second tail adds output beyond the input's length.
TEST_F (RenderToolTest, SeedsMakeRendersReproducible)
{
    const auto input = writeInput ("in.wav", 2);
    const auto render = [&] (const char* output, const char* seed)
    {
        const auto result = run ({ input, path (output), "--float", "--seed", seed, "--tail", "0.5" });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return readWav (path (output));
    };
    const auto first = render ("a.wav", "42");
    EXPECT_TRUE (sameSamples (first, render ("b.wav", "42")));
    EXPECT_FALSE (sameSamples (first, render ("c.wav", "43")));
}

// The largest absolute sample over all channels. It is 0 for a buffer with no channels or no
// samples.
float peakOf (const juce::AudioBuffer<float>& audio)
{
    auto peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = std::max (peak, audio.getMagnitude (channel, 0, audio.getNumSamples()));
    return peak;
}

TEST_F (RenderToolTest, RendersBeyondFullScaleAreKeptWarnedOrNormalized)
{
    // With transform at 0 the processor only applies the output gain: +12 dB takes the input's
    // peak of about -9 dBFS to about +3 dBFS.
    const auto input = writeInput ("in.wav", 2, 0.5);
    // +12 dB is a gain of about 3.98.
    const auto gain = juce::Decibels::decibelsToGain (12.0f);
    const auto in = readWav (input);
    auto beyondFullScale = 0;
    for (int channel = 0; channel < in.getNumChannels(); ++channel)
        for (int i = 0; i < in.getNumSamples(); ++i)
            beyondFullScale += std::abs (in.getSample (channel, i) * gain) > 1.0f ? 1 : 0;
    const auto loudPeak = peakOf (in) * gain;
    // A peak above 1.2 (about +1.6 dBFS) keeps the loud case clearly apart from full scale. More
    // than 100 clipped samples make the warning's count meaningful.
    ASSERT_GT (loudPeak, 1.2f);
    ASSERT_GT (beyondFullScale, 100);

    // Gives the start of the tool's summary line. For example, a peak of 1.41 is 20·log10(1.41) ≈
    // 2.98 dB, which gives "output peak +3.0".
    const auto summaryPeak = [] (float peak)
    {
        return "output peak " +
               juce::Decibels::toString (juce::Decibels::gainToDecibels (peak), 1, -200.0f, false);
    };

    struct Case
    {
        juce::StringArray options;
        float filePeak;
        juce::String summary;
        bool warns;
    };
    const auto normalized = juce::Decibels::decibelsToGain (-1.0f);
    // Float output keeps the peak above full scale. The default format clips at 1.0 and warns.
    // Normalizing to -1 dB scales the peak to about 0.891 in either format, with no warning.
    const Case cases[] = {
        { { "--float" }, loudPeak, summaryPeak (loudPeak), false },
        { {}, 1.0f, "output peak +0.0 dBFS", true },
        { { "--normalize", "-1" }, normalized, "output peak -1.0 dBFS", false },
        { { "--float", "--normalize", "-1" }, normalized, "output peak -1.0 dBFS", false },
    };
    for (const auto& c : cases)
    {
        // With no tail, the rendered samples are the input's own samples, against which
        // beyondFullScale was counted.
        juce::StringArray arguments { input,   path ("out.wav"), "--set",  "transform=0",
                                      "--set", "output=12",      "--tail", "0" };
        arguments.addArray (c.options);
        const auto result = run (arguments);
        const auto label = c.options.joinIntoString (" ");
        ASSERT_EQ (result.exitCode, 0) << label << "\n" << result.output;

        const auto filePeak = peakOf (readWav (path ("out.wav")));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (filePeak), juce::Decibels::gainToDecibels (c.filePeak),
                     0.01f)
            << label;
        EXPECT_TRUE (result.output.contains (c.summary)) << label << "\n" << result.output;
        // The normalizing report must appear exactly when --normalize is among the options.
        EXPECT_EQ (result.output.contains ("normalizing by"), c.options.contains ("--normalize")) << label;

        const auto warning = juce::String (beyondFullScale) + " samples clipped at full scale";
        EXPECT_EQ (result.output.contains (warning), c.warns) << label << "\n" << result.output;
        // When the tool clips, the warning also gives the peak before clipping, e.g. "(peak +3.0".
        if (c.warns)
        {
            EXPECT_TRUE (result.output.contains (
                "(peak " + summaryPeak (loudPeak).fromFirstOccurrenceOf ("peak ", false, false)))
                << result.output;
        }
    }
}

TEST_F (RenderToolTest, PresetValuesReachTheSavedState)
{
    const auto input = writeInput ("in.wav", 2, 0.2);
    // Values the preset sets must survive, while the two --set options override it. A choice takes
    // its label and a toggle takes "on".
    const auto result = run ({ input, path ("out.wav"), "--preset", "Deep Space", "--set", "rateSync=1/8",
                               "--set", "freeze=on", "--save-state", path ("state.bin"), "--tail", "0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (path ("state.bin")).loadFileAsData (bytes));
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto state = juce::ValueTree::fromXml (*xml);
    const auto value = [&] (const char* id)
    { return static_cast<float> (state.getChildWithProperty ("id", id).getProperty ("value")); };

    EXPECT_EQ (state.getProperty ("uiCurrentPresetName").toString(), "Deep Space");
    EXPECT_FLOAT_EQ (value ("transform"), 82.0f);
    EXPECT_FLOAT_EQ (value ("grainSize"), 420.0f);
    EXPECT_FLOAT_EQ (value ("space"), 68.0f);
    // "1/8" is stored as choice index 2, after Free and 1/4, the order listed in the error message
    // below.
    EXPECT_FLOAT_EQ (value ("rateSync"), 2.0f);
    EXPECT_FLOAT_EQ (value ("freeze"), 1.0f);

    // Loading the saved state and saving it again must reproduce the same bytes.
    const auto restored = run ({ input, path ("again.wav"), "--state", path ("state.bin"), "--save-state",
                                 path ("again.bin"), "--tail", "0" });
    ASSERT_EQ (restored.exitCode, 0) << restored.output;
    juce::MemoryBlock again;
    ASSERT_TRUE (juce::File (path ("again.bin")).loadFileAsData (again));
    EXPECT_EQ (again, bytes) << "a saved state loads back unchanged";
}

TEST_F (RenderToolTest, BadInputFailsClearlyAndLeavesNoOutput)
{
    const auto input = writeInput ("in.wav", 2, 0.1);
    writeWav (path ("three.wav"), juce::AudioBuffer<float> (3, 100));
    juce::File (path ("text.wav")).replaceWithText ("not audio at all");
    // Files that exist but hold no valid audio or state, so each case fails past the existence
    // check.
    juce::File (path ("broken.bin")).replaceWithText ("VC2! but not a state");

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const Case cases[] = {
        { { path ("missing.wav"), path ("out.wav") }, "no such file" },
        { { path ("text.wav"), path ("out.wav") }, "unsupported or unreadable" },
        { { path ("three.wav"), path ("out.wav") }, "only mono and stereo" },
        { { input, path ("out.wav"), "--preset", "No Such Preset" }, "unknown preset" },
        { { input, path ("out.wav"), "--set", "grainSiz=100" }, "valid IDs: power, transform, grainSize" },
        { { input, path ("out.wav"), "--set", "grainSize=900" }, "must be within 8 to 800 ms" },
        { { input, path ("out.wav"), "--set", "transform=lots" }, "expects a number from 0 to 100 %" },
        { { input, path ("out.wav"), "--set", "rateSync=1/64" }, "Free, 1/4, 1/8, 1/16, 1/32" },
        { { input, path ("out.wav"), "--state", path ("broken.bin") }, "does not parse" },
        { { input, path ("out.wav"), "--preset-file", path ("text.wav") }, "cannot load preset file" },
        { { input, path ("out.wav"), "--bpm", "0" }, "--bpm must be a tempo from 20 to 400" },
        { { input, path ("out.wav"), "--normalize", "loud" }, "--normalize must be a peak level" },
    };
    // Counted once before the cases. Every failing run must leave the count unchanged, so neither
    // out.wav nor any temporary file may remain.
    const auto filesBefore = folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    for (const auto& c : cases)
    {
        const auto result = run (c.arguments);
        EXPECT_NE (result.exitCode, 0) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore)
            << "no output or temporary file is left: " << c.arguments.joinIntoString (" ");
    }
}

// Each of these crashed or hung the renderer, as it would a host, before outside XML was read
// by a non-recursive parser. A run that has not ended after 20 s counts as hung.
TEST_F (RenderToolTest, HostilePresetFilesAreRefused)
{
    const auto input = writeInput ("in.wav", 2, 0.1);
    for (const auto& hostile : hostileXmlDocuments())
    {
        ASSERT_TRUE (juce::File (path ("hostile.xml")).replaceWithText (hostile.text));
        // A 20-second limit instead of the default two minutes, so a hang shows quickly as exit
        // code -1.
        const auto result = run ({ input, path ("out.wav"), "--preset-file", path ("hostile.xml") }, 20000);
        EXPECT_EQ (result.exitCode, 1) << hostile.what << ": " << result.output;
        EXPECT_TRUE (result.output.contains ("cannot load preset file"))
            << hostile.what << ": " << result.output;
        // A refused preset file must not leave a rendered output behind.
        EXPECT_FALSE (juce::File (path ("out.wav")).exists()) << hostile.what;
    }
}

TEST_F (RenderToolTest, DemoRendersEveryPresetAudibly)
{
    // Only the demo folder is given, with no input file, so the tool renders its own material.
    const auto result = run ({ "--demo-dir", path ("demo") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto files = juce::File (path ("demo")).findChildFiles (juce::File::findFiles, false, "*.wav");
    EXPECT_EQ (files.size(), 15) << "dry and fourteen presets";
    for (const auto& file : files)
    {
        // The tool names every file it wrote.
        EXPECT_TRUE (result.output.contains (file.getFullPathName()));
        const auto audio = readWav (file.getFullPathName());
        ASSERT_EQ (audio.getNumChannels(), 2) << file.getFileName();
        auto peak = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                // Every sample must be finite. The peak must then be above 0.05, so the preset is
                // audible, and at most 1.0, so nothing exceeds full scale.
                ASSERT_TRUE (std::isfinite (audio.getSample (channel, i))) << file.getFileName();
                peak = std::max (peak, std::abs (audio.getSample (channel, i)));
            }
        EXPECT_GT (peak, 0.05f) << file.getFileName();
        EXPECT_LE (peak, 1.0f) << file.getFileName();
    }
}
