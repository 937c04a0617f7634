// A JACK client that plays a sine burst into the Standalone's two inputs and records its two
// outputs. The effect has come through when the burst is heard and sound goes on after the input has
// stopped (the grains replay the captured burst, the reverb rings), which a plain copy of the input
// never does. Prints its figures; exits 0 when both hold.
//
// Usage: orvane-jack-probe CLIENT, the Standalone's JACK client name; the server is the one
// JACK_DEFAULT_SERVER names.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Half a second of a 440 Hz tone at 0.5 peak; recording runs 1.5 s, leaving a second after the
// burst for the tail.
constexpr double kBurstSeconds = 0.5;
constexpr double kRecordSeconds = 1.5;
constexpr float kBurstLevel = 0.5f;
constexpr double kBurstHertz = 440.0;
constexpr double kPi = 3.14159265358979323846;

// Shared between main and JACK's process callback; the buffers are sized before activation, and
// afterwards the two atomics are the only signal between the threads.
struct Probe
{
    std::array<jack_port_t*, 2> outputs {};
    std::array<jack_port_t*, 2> inputs {};
    std::vector<float> burst;
    std::array<std::vector<float>, 2> recorded;
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
    size_t position = 0; // frames played and recorded, on JACK's thread only
};

// Plays silence until started is set, then sends burst frame n while recording the inputs at index
// n, so recorded[n] is what came back during frame n, delayed by the graph's latency; past the
// burst it sends zeros, past the recording it stores nothing.
int process (jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    // Read once per period, so both channels see the same state.
    const auto playing = probe.started.load() && ! probe.finished.load();
    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.outputs[channel], frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[channel], frames));
        auto& recording = probe.recorded[channel];
        for (size_t i = 0; i < frames; ++i)
        {
            const auto n = probe.position + i;
            out[i] = playing && n < probe.burst.size() ? probe.burst[n] : 0.0f;
            if (playing && n < recording.size())
                recording[n] = in[i];
        }
    }
    // Position advances only while playing; once it reaches the recording length, e.g. 72000
    // frames at 48000 Hz, finished stops playing and recording from the next period on and tells
    // main to measure.
    if (playing)
    {
        probe.position += frames;
        if (probe.position >= probe.recorded[0].size())
            probe.finished.store (true);
    }
    return 0;
}

// Root mean square over both channels between two times; 0.1 to 0.5 s at 48000 Hz covers frames
// 4800 to 24000 of each channel, 38400 values in all, and the window must lie inside the recording
// with from below to.
double rms (const Probe& probe, double rate, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<size_t> (fromSeconds * rate);
    const auto to = static_cast<size_t> (toSeconds * rate);
    double sum = 0.0;
    for (const auto& channel : probe.recorded)
        for (auto n = from; n < to; ++n)
            sum += static_cast<double> (channel[n]) * static_cast<double> (channel[n]);
    return std::sqrt (sum / static_cast<double> (2 * (to - from)));
}

// Prints JACK's error code and returns whether this one connection was made.
bool connect (jack_client_t* client, const std::string& source, const std::string& destination)
{
    const auto result = jack_connect (client, source.c_str(), destination.c_str());
    if (result != 0)
        std::fprintf (stderr, "cannot connect %s to %s (%d)\n", source.c_str(), destination.c_str(), result);
    return result == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: orvane-jack-probe CLIENT\n");
        return 2;
    }
    const std::string target = argv[1];

    jack_status_t status {};
    // With JackNoStartServer the open fails instead of starting a server, so a missing server
    // exits 1.
    auto* client = jack_client_open ("orvane-probe", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server (status 0x%x)\n", static_cast<unsigned> (status));
        return 1;
    }

    Probe probe;
    // Every buffer is sized in frames at the server's rate.
    const auto rate = static_cast<double> (jack_get_sample_rate (client));
    probe.burst.resize (static_cast<size_t> (kBurstSeconds * rate));
    for (size_t n = 0; n < probe.burst.size(); ++n)
        probe.burst[n] =
            kBurstLevel *
            static_cast<float> (std::sin (2.0 * kPi * kBurstHertz * static_cast<double> (n) / rate));
    for (auto& channel : probe.recorded)
        channel.assign (static_cast<size_t> (kRecordSeconds * rate), 0.0f);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto suffix = std::to_string (channel + 1);
        probe.outputs[channel] = jack_port_register (client, ("out_" + suffix).c_str(),
                                                     JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe.inputs[channel] = jack_port_register (client, ("in_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                    JackPortIsInput, 0);
    }
    // The callback is set before activation, as JACK needs.
    jack_set_process_callback (client, process, &probe);
    if (jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot activate the probe\n");
        return 1;
    }

    auto connected = true;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto suffix = std::to_string (channel + 1);
        // connect comes before "&& connected", so every connection is tried and each failure is
        // printed, even after an earlier one failed.
        connected =
            connect (client, jack_port_name (probe.outputs[channel]), target + ":in_" + suffix) && connected;
        connected =
            connect (client, target + ":out_" + suffix, jack_port_name (probe.inputs[channel])) && connected;
    }

    auto result = 1;
    if (connected)
    {
        // Playing starts only after every connection was made.
        probe.started.store (true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! probe.finished.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));

        if (probe.finished.load())
        {
            // The windows leave a good margin for the graph's latency of a period or two.
            const auto heard = rms (probe, rate, 0.1, kBurstSeconds);
            // From 0.65 to 1.15 s: the input stopped at 0.5 s, so anything heard here is the
            // effect's tail and not the burst passing through.
            const auto after = rms (probe, rate, kBurstSeconds + 0.15, kBurstSeconds + 0.65);
            // A sine with 0.5 peak has an RMS of 0.5 divided by the square root of 2, about 0.354,
            // printed for comparison.
            std::printf ("output RMS during the burst %.4f, after it %.4f (input %.4f, then 0)\n", heard,
                         after, static_cast<double> (kBurstLevel) / std::sqrt (2.0));
            // Passes when the burst is clearly heard and some sound is still there after it
            // stopped.
            result = heard > 0.05 && after > 0.005 ? 0 : 1;
        }
        else
        {
            std::fprintf (stderr, "JACK did not run the probe for %.1f s\n", kRecordSeconds);
        }
    }

    jack_client_close (client);
    return result;
}
