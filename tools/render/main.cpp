// orvane-render: runs Orvane over audio files offline, or renders a built-in demo phrase.

#include "DemoPhrase.h"
#include "OfflineRenderer.h"
#include "ParameterText.h"
#include "presets/StateXml.h"

#include <iostream>
#include <juce_audio_formats/juce_audio_formats.h>
#include <unistd.h>

namespace
{
// Exit status for a failed run. Bad arguments return kUsageError instead, so callers can tell the
// two apart.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
// The demo phrase is always synthesised and rendered at this rate; renderDemo overrides the
// settings' rate with it.
constexpr double kDemoSampleRate = 48000.0;

const char* const kUsage =
    R"(Usage: orvane-render IN.wav OUT.wav [options]
  or:  orvane-render [--demo-dir DIR] [options]
  or:  orvane-render --list-presets | --list-params

Runs Orvane over IN.wav into OUT.wav or, without files, renders the built-in demo phrase
through every factory preset.

Options:
  --demo-dir DIR       where the demo renders go (default: ./orvane-demo)
  --list-presets       list the factory and user presets
  --list-params        list the parameter IDs, ranges, defaults and units for --set
  --float              write 32-bit float WAV, keeping samples beyond full scale (default: 24-bit
                       integer, which clips them and says how many on standard error)
  --normalize DB       scale the whole output so that its peak sits at DB dBFS (-120 to 24)
  --preset NAME        a factory preset, or a user preset by name
  --preset-file PATH   a preset XML file
  --state PATH         host state saved earlier with --save-state
  --save-state PATH    write the host state after the preset and --set values are applied
  --set ID=VALUE       set a parameter in its plain units (repeatable, applied after the preset)
  --bpm N              host tempo (default 120)
  --block N            block size in samples (default 512)
  --tail SECONDS       render this long past the input (default: until 100 ms below -90 dBFS, at most 10 s)
  --seed N             grain generator seed, for reproducible renders
  -h, --help           show this help
)";

// Everything parsed from the arguments. A repeated option overwrites its earlier value, except
// --set assignments and file names, which accumulate in order.
struct CommandLine
{
    juce::StringArray files;
    bool floatOutput = false;
    std::optional<double> normalizePeakDb;
    bool listPresets = false;
    bool listParameters = false;
    juce::String presetName, presetFile, statePath, saveStatePath;
    // Resolved against the working directory at construction. --demo-dir replaces it with a path
    // resolved the same way.
    juce::File demoFolder { juce::File::getCurrentWorkingDirectory().getChildFile ("orvane-demo") };
    juce::StringArray assignments;
    RenderSettings settings;
};

// Prints the message with the program name on standard error and returns the generic failure
// status for main to pass on.
int fail (const juce::String& message)
{
    std::cerr << "orvane-render: " << message << "\n";
    return kFailure;
}

// Accepts only digits, signs, dots and exponent letters, then requires a finite result within
// [minimum, maximum]. result is written even when the range check fails, so callers must use the
// return value.
bool parseNumber (const juce::String& text, double minimum, double maximum, double& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return false;
    result = trimmed.getDoubleValue();
    return std::isfinite (result) && result >= minimum && result <= maximum;
}

// Fills commandLine from the arguments; on failure returns the message to show.
std::optional<juce::String> parseArguments (const juce::StringArray& arguments, CommandLine& commandLine)
{
    // Arguments are read left to right, and options that take a value consume the next argument.
    // Any other argument starting with a dash is an unknown option, so file names cannot begin
    // with one.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Moves i past the value so the loop does not see it again as a file or an option. A
        // value-taking option given as the last argument is an error.
        const auto needsValue = [&] (juce::String& value) -> std::optional<juce::String>
        {
            if (i + 1 >= arguments.size())
                return argument + " needs a value";
            value = arguments[++i];
            return std::nullopt;
        };

        juce::String value;
        double number = 0.0;
        if (argument == "--float")
            commandLine.floatOutput = true;
        else if (argument == "--list-presets")
            commandLine.listPresets = true;
        else if (argument == "--list-params")
            commandLine.listParameters = true;
        else if (argument == "--preset" || argument == "--preset-file" || argument == "--state" ||
                 argument == "--save-state" || argument == "--set" || argument == "--demo-dir")
        {
            // These options accept any text; the numeric options below are validated before
            // anything is stored.
            if (auto error = needsValue (value))
                return error;
            if (argument == "--preset")
                commandLine.presetName = value;
            else if (argument == "--preset-file")
                commandLine.presetFile = value;
            else if (argument == "--state")
                commandLine.statePath = value;
            else if (argument == "--save-state")
                commandLine.saveStatePath = value;
            else if (argument == "--set")
                commandLine.assignments.add (value);
            else
                commandLine.demoFolder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (argument == "--bpm" || argument == "--block" || argument == "--tail" ||
                 argument == "--seed" || argument == "--normalize")
        {
            if (auto error = needsValue (value))
                return error;
            if (argument == "--bpm")
            {
                if (! parseNumber (value, 20.0, 400.0, number))
                    return "--bpm must be a tempo from 20 to 400";
                commandLine.settings.bpm = number;
            }
            else if (argument == "--block")
            {
                // The block size must be a whole number, so 512.5 is refused.
                if (! parseNumber (value, 1.0, 16384.0, number) || number != std::round (number))
                    return "--block must be a whole number of samples from 1 to 16384";
                commandLine.settings.blockSize = static_cast<int> (number);
            }
            else if (argument == "--normalize")
            {
                if (! parseNumber (value, -120.0, 24.0, number))
                    return "--normalize must be a peak level from -120 to 24 dBFS";
                commandLine.normalizePeakDb = number;
            }
            else if (argument == "--tail")
            {
                if (! parseNumber (value, 0.0, 600.0, number))
                    return "--tail must be a number of seconds from 0 to 600";
                commandLine.settings.tailSeconds = number;
            }
            else
            {
                // The upper bound is the largest 32-bit unsigned value, so the cast cannot wrap.
                if (! parseNumber (value, 0.0, 4294967295.0, number) || number != std::round (number))
                    return "--seed must be a whole number from 0 to 4294967295";
                commandLine.settings.seed = static_cast<std::uint32_t> (number);
            }
        }
        else if (argument.startsWith ("-"))
            return "unknown option " + argument;
        else
            commandLine.files.add (argument);
    }

    // No files means the demo and two files means one render; one file or more than two is a usage
    // error.
    if (commandLine.files.size() == 1 || commandLine.files.size() > 2)
        return juce::String ("expects an input and an output file, or none for the demo");
    return std::nullopt;
}

// Looks the ID up in the processor's parameter tree; returns null when no parameter has that ID.
juce::RangedAudioParameter* findParameter (OrvaneAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterTree().getParameter (id);
}

// Used in the unknown-parameter message. Only ranged parameters are listed, matching what --set
// can change.
juce::String parameterIdList (OrvaneAudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->getParameterID());
    return ids.joinIntoString (", ");
}

// Fixed-width columns; a value longer than its column pushes the rest of that row to the right.
void listParameters (OrvaneAudioProcessor& processor)
{
    std::cout << juce::String ("ID").paddedRight (' ', 15) << juce::String ("Name").paddedRight (' ', 16)
              << juce::String ("Range").paddedRight (' ', 34)
              << juce::String ("Default").paddedRight (' ', 12) << "Unit\n";
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            std::cout << ranged->getParameterID().paddedRight (' ', 15)
                      << ranged->getName (64).paddedRight (' ', 16)
                      << describeRange (*ranged).paddedRight (' ', 34)
                      << describeDefault (*ranged).paddedRight (' ', 12) << unitOf (*ranged) << "\n";
}

// User presets that have a problem text are still listed, with that text in parentheses after the
// name.
void listPresets (OrvaneAudioProcessor& processor)
{
    std::cout << "Factory presets:\n";
    for (const auto& name : processor.getFactoryPresetNames())
        std::cout << "  " << name << "\n";
    const auto userPresets = processor.getUserPresets();
    std::cout << "User presets:" << (userPresets.empty() ? " none" : "") << "\n";
    for (const auto& preset : userPresets)
        std::cout << "  " << preset.name << (preset.problem.isEmpty() ? "" : " (" + preset.problem + ")")
                  << "\n";
}

// Finds the user preset by its listed name and loads it by file name. Returns false when no name
// matches or when the load fails.
bool loadListedUserPreset (OrvaneAudioProcessor& processor, const juce::String& name)
{
    for (const auto& preset : processor.getUserPresets())
        if (preset.name == name)
            return processor.loadUserPreset (preset.fileName);
    return false;
}

// Applies --state, --preset, --preset-file and --set in that order.
std::optional<juce::String> configure (OrvaneAudioProcessor& processor, const CommandLine& commandLine)
{
    // The state is restored first, so a preset, preset file or --set given alongside it overrides
    // whatever they touch.
    if (commandLine.statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.statePath);
        if (! readStateFile (file, state))
            return "cannot read state file " + file.getFullPathName();
        // The state is parsed here first so that an unparsable file is reported rather than handed
        // to setStateInformation.
        if (parseStateXmlFromBinary (state.getData(), static_cast<int> (state.getSize())) == nullptr)
            return "state file " + file.getFullPathName() + " does not parse";
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    if (commandLine.presetName.isNotEmpty())
    {
        // Factory names are checked first, so --preset never picks a user preset that shares a
        // factory preset's name.
        if (processor.getFactoryPresetNames().contains (commandLine.presetName))
            processor.loadFactoryPreset (commandLine.presetName);
        else if (! loadListedUserPreset (processor, commandLine.presetName))
            return "unknown preset \"" + commandLine.presetName + "\" (see --list-presets)";
    }

    if (commandLine.presetFile.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.presetFile);
        if (! processor.loadPresetFile (file))
            return "cannot load preset file " + file.getFullPathName();
    }

    for (const auto& assignment : commandLine.assignments)
    {
        // The ID is the trimmed text before the first '='. The value is everything after it, so a
        // value may itself contain '='.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        if (! assignment.contains ("="))
            return "--set expects ID=VALUE, got " + assignment;
        auto* parameter = findParameter (processor, id);
        if (parameter == nullptr)
            return "unknown parameter \"" + id + "\"; valid IDs: " + parameterIdList (processor);

        juce::String error;
        const auto value =
            parsePlainValue (*parameter, assignment.fromFirstOccurrenceOf ("=", false, false), error);
        if (! value)
            return "--set " + id + ": " + error;
        // Parameters take normalised values, so the plain value is converted to 0..1 before it is
        // set.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    }
    return std::nullopt;
}

// Draws a progress bar on a terminal once a render has taken more than two seconds.
class ProgressBar
{
public:
    // The bar is drawn only when standard error is a terminal, so redirected output gets no
    // carriage-return redraws.
    ProgressBar()
        : enabled (isatty (STDERR_FILENO) != 0)
    {
    }

    void update (double fraction)
    {
        // Quick renders never show a bar, because nothing is drawn until two seconds after
        // construction.
        if (! enabled || juce::Time::getMillisecondCounterHiRes() - startMs < 2000.0)
            return;
        // Cells are filled in proportion to progress; a fraction of 0.5 fills 20 of the 40 cells.
        const auto filled = static_cast<int> (fraction * kWidth);
        std::cerr << "\r[" << std::string (static_cast<size_t> (filled), '#')
                  << std::string (static_cast<size_t> (kWidth - filled), ' ') << "] "
                  << juce::roundToInt (fraction * 100.0) << "%" << std::flush;
        drawn = true;
    }

    // Overwrites the drawn line with spaces so later output starts on a clean line. The bar text
    // is at most 47 characters, which kWidth + 8 covers.
    ~ProgressBar()
    {
        if (drawn)
            std::cerr << "\r" << std::string (kWidth + 8, ' ') << "\r" << std::flush;
    }

private:
    static constexpr int kWidth = 40;
    bool enabled;
    bool drawn = false;
    double startMs = juce::Time::getMillisecondCounterHiRes();
};

// Levels are floored at -200 dB, so a zero level prints as -INF dBFS instead of an unbounded
// negative number.
juce::String decibels (float level)
{
    return juce::Decibels::toString (juce::Decibels::gainToDecibels (level, -200.0f), 1, -200.0f, false) +
           " dBFS";
}

// Writes the buffer beside the target first and moves it into place only when complete.
std::optional<juce::String> writeWav (const juce::File& target, const juce::AudioBuffer<float>& audio,
                                      double sampleRate, bool floatOutput)
{
    // The temporary file sits beside the target, so a failed write never leaves a partial file
    // under the target's name.
    juce::TemporaryFile temporary (target);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return "cannot write " + target.getFullPathName();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()),
                                 floatOutput ? 32 : 24, {}, 0));
        if (writer == nullptr)
            return "cannot encode " + target.getFullPathName();
        // The writer now owns the stream and closes it when destroyed. Releasing only after
        // createWriterFor succeeds means the unique_ptr still deletes the stream when it fails.
        stream.release();
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return "cannot write " + target.getFullPathName();
    }
    // Reached after the writer's scope has closed the file, so the target is replaced only by a
    // complete file.
    if (! temporary.overwriteTargetFileWithTemporary())
        return "cannot move the finished file to " + target.getFullPathName();
    return std::nullopt;
}

// What finishOutput did to a render before it was written.
struct FinishedOutput
{
    SignalLevels written;
    std::optional<float> gainDb; // applied for --normalize
};

// Scales the render for --normalize and, for an integer file, limits it to full scale the way the
// file would, saying on standard error how much was lost, so that the levels describe the file.
FinishedOutput finishOutput (juce::AudioBuffer<float>& audio, const CommandLine& commandLine,
                             const juce::File& target)
{
    FinishedOutput finished;
    // Peak before any gain is applied. A silent render is left unscaled, and gainDb stays empty.
    const auto peak = measureLevels (audio).peak;
    if (commandLine.normalizePeakDb && peak > 0.0f)
    {
        // The gain that puts the peak at the target level. For example, a -1 dB target with a peak
        // of 0.5 gives 0.891 / 0.5 = 1.78, reported as about +5.0 dB.
        const auto gain =
            juce::Decibels::decibelsToGain (*commandLine.normalizePeakDb) / static_cast<double> (peak);
        audio.applyGain (static_cast<float> (gain));
        finished.gainDb = static_cast<float> (juce::Decibels::gainToDecibels (gain));
    }

    if (! commandLine.floatOutput)
    {
        // Measured before clipping so the warning can say how far over full scale the render went.
        const auto unclippedPeak = measureLevels (audio).peak;
        const auto clipped = clipToFullScale (audio);
        if (clipped > 0)
            std::cerr << "orvane-render: warning: " << clipped << " samples clipped at full scale in "
                      << target.getFullPathName() << " (peak " << decibels (unclippedPeak)
                      << "); --float keeps them, --normalize lowers the whole render\n";
    }
    // Measured last so the reported levels are those of the samples that will actually be written.
    finished.written = measureLevels (audio);
    return finished;
}

std::optional<juce::String> readAudio (const juce::File& file, juce::AudioBuffer<float>& audio,
                                       double& sampleRate)
{
    // Checked separately so a missing file gets a different message from an unreadable one.
    if (! file.existsAsFile())
        return "no such file: " + file.getFullPathName();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return "unsupported or unreadable audio file: " + file.getFullPathName();
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return file.getFullPathName() + " has " + juce::String (reader->numChannels) +
               " channels; only mono and stereo are supported";
    // Keeps the length below half of int's maximum. AudioBuffer counts samples in int, and
    // renderOffline adds the tail to this length.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        return file.getFullPathName() + " is too long";

    // The file's own rate replaces the settings' rate, so the render runs at the input's rate.
    sampleRate = reader->sampleRate;
    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    // Both channel flags are set so that a stereo file fills both buffer channels.
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
        return "cannot read " + file.getFullPathName();
    return std::nullopt;
}

int renderFile (const CommandLine& commandLine)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Both paths are resolved against the working directory; absolute paths pass through
    // unchanged.
    const auto inputFile = cwd.getChildFile (commandLine.files[0]);
    const auto outputFile = cwd.getChildFile (commandLine.files[1]);

    juce::AudioBuffer<float> input;
    auto settings = commandLine.settings;
    if (auto error = readAudio (inputFile, input, settings.sampleRate))
        return fail (*error);

    OrvaneAudioProcessor processor;
    if (auto error = configure (processor, commandLine))
        return fail (*error);

    // Saved after configure, so the file holds the state with the preset and --set values applied,
    // before any audio has been processed.
    if (commandLine.saveStatePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (! cwd.getChildFile (commandLine.saveStatePath).replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write state file " + commandLine.saveStatePath);
    }

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::AudioBuffer<float> output;
    {
        // The bar lives only for the render, so its destructor clears the terminal line before the
        // summary is printed.
        ProgressBar progressBar;
        output = renderOffline (processor, input, settings,
                                [&] (double fraction) { progressBar.update (fraction); });
    }
    // The wall time covers only the render, not reading, finishing or writing.
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001;

    // Finishing runs before writing, so normalising and clipping show up both in the file and in
    // the reported levels.
    const auto finished = finishOutput (output, commandLine, outputFile);
    if (auto error = writeWav (outputFile, output, settings.sampleRate, commandLine.floatOutput))
        return fail (*error);

    const auto renderedSeconds = output.getNumSamples() / settings.sampleRate;
    const auto inputLevels = measureLevels (input);
    std::cout << "rendered " << juce::String (renderedSeconds, 2) << " s to " << outputFile.getFullPathName()
              << ": input peak " << decibels (inputLevels.peak) << ", RMS " << decibels (inputLevels.rms)
              << "; output peak " << decibels (finished.written.peak) << ", RMS "
              << decibels (finished.written.rms);
    if (finished.gainDb)
        std::cout << " after normalizing by " << juce::String (*finished.gainDb, 2) << " dB";
    // Wall seconds per rendered second; below 1 means faster than real time, e.g. 2 s spent
    // rendering 10 s gives 0.2.
    std::cout << "; real-time factor " << juce::String (wallSeconds / renderedSeconds, 4) << "\n";
    return 0;
}

// Preset names become file names by lowercasing and turning spaces into hyphens, e.g. "Slow Bloom"
// becomes slow-bloom.wav.
juce::String fileNameFor (const juce::String& presetName)
{
    return presetName.toLowerCase().replaceCharacter (' ', '-') + ".wav";
}

int renderDemo (const CommandLine& commandLine)
{
    // Fails only when the folder cannot be made; an existing folder is accepted.
    if (! commandLine.demoFolder.createDirectory())
        return fail ("cannot create " + commandLine.demoFolder.getFullPathName());

    const auto phrase = synthesiseDemoPhrase (kDemoSampleRate);
    auto settings = commandLine.settings;
    settings.sampleRate = kDemoSampleRate;
    // Demo renders default to seed 1, so repeated runs produce the same files unless --seed is
    // given.
    settings.seed = settings.seed.value_or (1);

    const auto dryFile = commandLine.demoFolder.getChildFile ("dry.wav");
    // The unprocessed phrase is written too, in the same format, for comparison.
    if (auto error = writeWav (dryFile, phrase, kDemoSampleRate, commandLine.floatOutput))
        return fail (*error);
    std::cout << dryFile.getFullPathName() << "\n";

    // A throwaway processor used only to obtain the list of factory preset names.
    OrvaneAudioProcessor names;
    for (const auto& presetName : names.getFactoryPresetNames())
    {
        // A fresh processor for each preset, so no state carries over from the previous render.
        OrvaneAudioProcessor processor;
        // The copy keeps --state, --preset-file and --set, which configure applies in its usual
        // order around each factory preset. Only the preset name is replaced.
        auto presetCommandLine = commandLine;
        presetCommandLine.presetName = presetName;
        if (auto error = configure (processor, presetCommandLine))
            return fail (*error);

        auto rendered = renderOffline (processor, phrase, settings);
        const auto file = commandLine.demoFolder.getChildFile (fileNameFor (presetName));
        // Only the changes to rendered matter here; the levels are not printed for demo renders.
        finishOutput (rendered, commandLine, file);
        if (auto error = writeWav (file, rendered, kDemoSampleRate, commandLine.floatOutput))
            return fail (*error);
        std::cout << file.getFullPathName() << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Help is checked before parsing, so it works even alongside otherwise invalid arguments.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << kUsage;
        return 0;
    }

    CommandLine commandLine;
    if (auto error = parseArguments (arguments, commandLine))
    {
        // A usage error prints the message followed by the full usage text and exits with
        // kUsageError.
        std::cerr << "orvane-render: " << *error << "\n" << kUsage;
        return kUsageError;
    }

    // JUCE is initialised only once the arguments are accepted, and it stays alive until main
    // returns, covering every processor created below.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Listing takes priority: when either list flag is given, any files or the demo are ignored.
    if (commandLine.listParameters || commandLine.listPresets)
    {
        OrvaneAudioProcessor processor;
        if (commandLine.listParameters)
            listParameters (processor);
        if (commandLine.listPresets)
            listPresets (processor);
        return 0;
    }

    // No files means the demo; otherwise parseArguments has already ensured there are exactly two.
    return commandLine.files.isEmpty() ? renderDemo (commandLine) : renderFile (commandLine);
}
