#include "dsp/GrainEngine.h"

#include "dsp/RingBufferRead.h"

#include <algorithm>
#include <cmath>

namespace
{
// Scheduler: "Free" is sync index 0, then "1/4", "1/8", "1/16" and "1/32".
constexpr int kMaxRateSync = 4;
constexpr std::array<double, kMaxRateSync> kBeatsPerTrigger { 1.0, 0.5, 0.25, 0.125 };

// Grain length: drift's modulation keeps it within the grain size range
constexpr float kMinGrainMs = 8.0f;
constexpr float kMaxGrainMs = 800.0f;
constexpr int kMinGrainSamples = 8;

// Reach into the capture. Grains keep clear of the newest frames so that a forward grain never
// catches up with the write position, even while the capture is frozen.
constexpr int kMinCaptureSpan = 64;
constexpr int kMinCapturedFrames = 65;
constexpr int kNewestFramesKept = 8;
constexpr int kStartMargin = 16;
constexpr int kMaterialMargin = 24;
constexpr double kFanSpacing = 0.045;
// Frames a reverse grain's read moves away from the write position per sample of its length, at
// most: one for its own step and one for the capture's.
constexpr int kReverseTravel = 2;

// Level and pan: a fully panned grain keeps 0.18 of its level on the far side.
constexpr double kGrainLevel = 0.92;
constexpr float kPanAttenuation = 0.82f;

constexpr float kRandomScale = 1.0f / 16777216.0f;
constexpr std::uint32_t kRandomMask = 0xFFFFFFu;

// Durations round to whole samples with halves away from zero.
int roundToSamples (double samples) noexcept
{
    return static_cast<int> (std::round (samples));
}

float bipolar (float unit) noexcept
{
    return 2.0f * unit - 1.0f;
}
} // namespace

// Everything a trigger's grains share: read from the parameters once per trigger.
struct GrainEngine::Burst
{
    int count = 1;
    double driftPhase = 0.0;
    float transform = 0.0f;
    float drift = 0.0f; // drift depth, already scaled by transform

    // Length and envelope
    int length = kMinGrainSamples;
    int fadeLength = 1;
    int envelopeFade = 1;

    // Start distance behind the write position, in frames
    int available = 0;
    int minBack = 0;
    double base = 0.0;
    double jitterRange = 0.0;
    double wobbleRange = 0.0;

    // Direction, pan and level
    float reverseChance = 0.0f;
    float panCentre = 0.0f;
    float spread = 0.0f;
    float gain = 1.0f;
};

void GrainEngine::prepare (double newSampleRate, int) noexcept
{
    sampleRate = EngineMath::validSampleRate (newSampleRate);
    // A grid from before belongs to another rate; the next playing block locks again.
    gridLocked = false;
}

void GrainEngine::reset() noexcept
{
    voices.stopAll();
    // On the host's grid the next trigger stays where the grid puts it.
    if (! followsHostGrid())
        samplesUntilNextGrain = 0;
}

bool GrainEngine::followsHostGrid() const noexcept
{
    return gridLocked && juce::jlimit (0, kMaxRateSync, parameters.rateSync) > 0;
}

int GrainEngine::ticksUntilGridPoint (double gridPoint) const noexcept
{
    // Sample i of the block plays at position gridBlockPpq + i / gridSamplesPerQuarter; the
    // tolerance keeps a grid point that falls on a sample from moving to the next through rounding.
    const auto sample = std::ceil ((gridPoint - gridBlockPpq) * gridSamplesPerQuarter - 1.0e-6);
    return static_cast<int> (juce::jlimit (0.0, 1.0e9, sample)) + 1 - gridTicks;
}

void GrainEngine::lockToHostGrid (double ppq, double samplesPerQuarter) noexcept
{
    // About 150 years at 120 BPM: beyond it one step of a double is more than a sample, and grid
    // points would no longer advance. The free countdown runs there instead.
    constexpr double kPositionLimit = 1.0e10;
    gridLocked =
        std::abs (ppq) < kPositionLimit && std::isfinite (samplesPerQuarter) && samplesPerQuarter > 0.0;
    if (! gridLocked)
        return;
    gridBlockPpq = ppq;
    gridSamplesPerQuarter = samplesPerQuarter;
    gridTicks = 0;
    const auto sync = juce::jlimit (0, kMaxRateSync, parameters.rateSync);
    if (sync == 0)
        return;

    // The first grid point after the sample before this block: one that fell between the previous
    // block's last sample and this block's first plays now.
    const auto step = kBeatsPerTrigger[static_cast<size_t> (sync - 1)];
    nextGridPoint = (std::floor ((ppq - 1.0 / samplesPerQuarter) / step + 1.0e-9) + 1.0) * step;
    samplesUntilNextGrain = ticksUntilGridPoint (nextGridPoint);
}

float GrainEngine::nextRandom01() noexcept
{
    auto x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (x == 0)
        x = kInitialRandomState;

    randomState = x;
    return static_cast<float> (x & kRandomMask) * kRandomScale;
}

double GrainEngine::triggerInterval (double bpm, double driftPhase) const noexcept
{
    const auto sync = juce::jlimit (0, kMaxRateSync, parameters.rateSync);

    double interval = 0.0;
    if (sync > 0)
    {
        const auto beat = sampleRate * 60.0 / EngineMath::validTempo (bpm);
        interval = beat * kBeatsPerTrigger[static_cast<size_t> (sync - 1)];
    }
    else
    {
        const auto rateHz = parameters.grainRate;
        interval = std::max (sampleRate / static_cast<double> (rateHz), 1.0);
    }

    // Drift bends the interval by up to 10 %, whatever the transform amount.
    const auto drift = static_cast<double> (EngineMath::unitValue (parameters.drift));
    return interval * (1.0 + 0.1 * drift * std::sin (0.81 * driftPhase + 0.65));
}

void GrainEngine::trigger (double bpm, float transform, double driftPhase,
                           const CaptureBuffer& capture) noexcept
{
    // The countdown is re-armed even when no grain can start.
    const auto interval = triggerInterval (bpm, driftPhase);
    if (followsHostGrid())
    {
        nextGridPoint +=
            kBeatsPerTrigger[static_cast<size_t> (juce::jlimit (1, kMaxRateSync, parameters.rateSync) - 1)];
        samplesUntilNextGrain = std::max (ticksUntilGridPoint (nextGridPoint), 1);
    }
    else
    {
        samplesUntilNextGrain = std::max (roundToSamples (interval), 1);
    }
    const auto triggersPerSecond = sampleRate / std::max (interval, 1.0);
    const auto grainCount = parameters.density;

    if (! capture.isUsable() || capture.getCapturedSamples() < kMinCapturedFrames)
        return;

    const auto burst = makeBurst (transform, triggersPerSecond, grainCount, driftPhase, capture);
    for (int index = 0; index < grainCount; ++index)
        spawnGrain (burst, index, capture.getWriteIndex(), capture.getLength());
}

GrainEngine::Burst GrainEngine::makeBurst (float transform, double triggersPerSecond, int grainCount,
                                           double driftPhase, const CaptureBuffer& capture) const noexcept
{
    Burst burst;
    burst.count = grainCount;
    burst.driftPhase = driftPhase;
    burst.transform = transform;
    burst.drift = EngineMath::unitValue (parameters.drift) * transform;

    const auto grainMs = parameters.grainSize;
    const auto sizeMod = 0.18f * burst.drift * std::sin (static_cast<float> (0.73 * driftPhase + 1.15));
    const auto lengthMs = juce::jlimit (kMinGrainMs, kMaxGrainMs, (1.0f + sizeMod) * grainMs);
    burst.length =
        std::max (roundToSamples (static_cast<double> (lengthMs) * sampleRate * 0.001), kMinGrainSamples);

    const auto smooth = static_cast<double> (EngineMath::unitValue (parameters.smooth));
    const auto fade = roundToSamples ((0.025 + 0.455 * smooth) * burst.length);
    burst.fadeLength = fade < 1 ? 1 : std::min (fade, std::max (burst.length / 2, 1));
    // Rendering keeps the two fades apart: each covers at most (length - 1) / 2 samples.
    burst.envelopeFade = std::min (burst.fadeLength, std::max ((burst.length - 1) / 2, 1));

    const auto captureSeconds = parameters.captureLength;
    const auto captureSpan =
        std::max (roundToSamples (static_cast<double> (captureSeconds) * sampleRate), kMinCaptureSpan);
    burst.available = std::min (captureSpan, capture.getCapturedSamples()) - kNewestFramesKept;
    burst.minBack = burst.length + kStartMargin;

    const auto position = EngineMath::unitValue (parameters.position) * transform;
    const auto jitter = EngineMath::unitValue (parameters.jitter) * transform;
    const auto span = static_cast<double> (std::max (burst.available - burst.minBack, 0));
    burst.base = burst.minBack + static_cast<double> (position) * span;
    burst.jitterRange = std::min (0.55 * span, 1.25 * sampleRate) * static_cast<double> (jitter);
    burst.wobbleRange = std::min (0.3 * span, 0.7 * sampleRate);

    burst.reverseChance = juce::jlimit (0.0f, 1.0f, parameters.reverse * 0.01f * transform);
    burst.panCentre = 0.38f * burst.drift * std::sin (static_cast<float> (0.47 * driftPhase + 2.35));
    burst.spread = EngineMath::unitValue (parameters.spread);

    // Keeps the summed level roughly constant as more grains overlap.
    const auto overlap = std::max (burst.length / sampleRate * triggersPerSecond * grainCount, 1.0);
    burst.gain = static_cast<float> (kGrainLevel / std::sqrt (overlap));
    return burst;
}

void GrainEngine::spawnGrain (const Burst& burst, int index, int writeIndex, int captureLength) noexcept
{
    const auto reverse = burst.reverseChance > nextRandom01();
    if (burst.available <= burst.length + kMaterialMargin)
        return;

    const auto offset =
        burst.count > 1 ? (index - (burst.count - 1) * 0.5) * burst.length * kFanSpacing : 0.0;
    const auto jitterDraw = bipolar (nextRandom01());
    const auto wobble =
        std::sin (burst.driftPhase + 0.31 * index) * static_cast<double> (burst.drift) * burst.wobbleRange;
    auto back = wobble + (static_cast<double> (jitterDraw) * burst.jitterRange + burst.base + offset);
    back = back < burst.minBack ? burst.minBack : std::min (back, static_cast<double> (burst.available));

    // A reverse grain moves away from the write position, by up to two frames per sample while the
    // capture runs, so it starts early enough to end inside the material it may read.
    if (reverse)
    {
        const auto reverseLimit = burst.available - kReverseTravel * burst.length;
        if (reverseLimit < burst.minBack)
            return;
        back = std::min (back, static_cast<double> (reverseLimit));
    }

    // No voice stealing: a full pool drops the grain.
    const auto slot = voices.firstIdle();
    if (slot == kMaxGrains)
        return;

    const auto panDraw = bipolar (nextRandom01());
    const auto pan = juce::jlimit (-1.0f, 1.0f, burst.panCentre + panDraw * burst.spread * burst.transform);
    voices.start (slot, wrapPosition (writeIndex - back, captureLength), reverse, burst.length,
                  burst.fadeLength, burst.envelopeFade,
                  (1.0f - kPanAttenuation * std::max (pan, 0.0f)) * burst.gain,
                  (1.0f + kPanAttenuation * std::min (pan, 0.0f)) * burst.gain);
}

StereoSample GrainEngine::renderGrains (const CaptureBuffer& capture) noexcept
{
    if (voices.active == 0)
        return {};

    const auto& buffer = capture.getBuffer();
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);
    return renderVoiceLoop (voices, left, right, buffer.getNumSamples());
}

std::array<GrainEngine::Grain, GrainEngine::kMaxGrains> GrainEngine::getGrains() const noexcept
{
    std::array<Grain, kMaxGrains> grains {};
    for (size_t slot = 0; slot < grains.size(); ++slot)
        if (voices.step[slot] != 0)
            grains[slot] = { true,
                             voices.index[slot] + static_cast<double> (voices.fraction[slot]),
                             static_cast<double> (voices.step[slot]),
                             voices.age[slot],
                             voices.length[slot],
                             voices.fadeLength[slot],
                             voices.gainLeft[slot],
                             voices.gainRight[slot] };
    return grains;
}
