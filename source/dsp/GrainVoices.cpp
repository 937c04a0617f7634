// Highway compiles the lanes once for every x86-64 instruction set it knows (SSE2 emulation up to
// AVX-512) and picks the widest this processor has, at the first call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/GrainVoices.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "dsp/GrainVoices.h"

#include <algorithm>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace orvane::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// The raised-cosine fade gain 0.5 - 0.5 cos(x) = sin^2(x / 2) for x = pi offset / fade in [0, pi):
// the sine's Taylor series to the 13th power, whose error at pi / 2 is below 1e-9, far under a
// float's rounding. Only multiplies and adds, with no fused ones, so every width rounds alike.
template <class D, class V>
HWY_INLINE V fadeGains (D d, V offset, V fade)
{
    const auto half = hn::Mul (hn::Div (hn::Mul (hn::Set (d, 3.14159265f), offset), fade), hn::Set (d, 0.5f));
    const auto square = hn::Mul (half, half);
    auto series = hn::Set (d, 1.0f / 6227020800.0f);
    for (const auto coefficient :
         { -1.0f / 39916800.0f, 1.0f / 362880.0f, -1.0f / 5040.0f, 1.0f / 120.0f, -1.0f / 6.0f, 1.0f })
        series = hn::Add (hn::Mul (series, square), hn::Set (d, coefficient));
    const auto sine = hn::Mul (series, half);
    return hn::Mul (sine, sine);
}

// Lane k of the partial sums adds slots k, k + 8, k + 16 ... in that order, whatever the width of
// `df`. A vector of slots at or past slotEnd is left out: its idle lanes would only add zeros.
template <class D>
HWY_INLINE StereoSample RenderGroups (D df, GrainVoices& voices, const float* left, const float* right,
                                      int ringLength)
{
    const hn::RebindToSigned<D> di;
    const auto lanes = static_cast<int> (hn::Lanes (df));

    const auto ring = hn::Set (di, ringLength);
    const auto zero = hn::Zero (di);
    const auto one = hn::Set (di, 1);
    const auto unity = hn::Set (df, 1.0f);
    const auto slotEnd = voices.slotEnd;

    alignas (64) std::array<float, GrainVoices::kGroup> partialLeft {};
    alignas (64) std::array<float, GrainVoices::kGroup> partialRight {};
    for (int part = 0; part < GrainVoices::kGroup; part += lanes)
    {
        auto sumLeft = hn::Zero (df);
        auto sumRight = hn::Zero (df);
        for (auto slot = part; slot < slotEnd; slot += GrainVoices::kGroup)
        {
            const auto at = static_cast<size_t> (slot);
            const auto index = hn::Load (di, voices.index.data() + at);
            const auto next = hn::IfThenElseZero (hn::Lt (hn::Add (index, one), ring), hn::Add (index, one));
            const auto fraction = hn::Load (df, voices.fraction.data() + at);
            const auto leftNow = hn::GatherIndex (df, left, index);
            const auto rightNow = hn::GatherIndex (df, right, index);
            auto sampleLeft =
                hn::Add (leftNow, hn::Mul (hn::Sub (hn::GatherIndex (df, left, next), leftNow), fraction));
            auto sampleRight =
                hn::Add (rightNow, hn::Mul (hn::Sub (hn::GatherIndex (df, right, next), rightNow), fraction));

            // Only one fade applies at a time, so the gain follows the distance to the nearer end;
            // the flat middle keeps a gain of exactly 1.
            const auto age = hn::Load (di, voices.age.data() + at);
            const auto length = hn::Load (di, voices.length.data() + at);
            const auto fade = hn::Load (di, voices.fade.data() + at);
            const auto envelopeAt = [&] (decltype (age) ageNow)
            {
                const auto offset = hn::Min (ageNow, hn::Sub (hn::Sub (length, one), ageNow));
                const auto fading = hn::Lt (offset, fade);
                if (hn::AllFalse (di, fading))
                    return unity;
                return hn::IfThenElse (hn::RebindMask (df, fading),
                                       fadeGains (df, hn::ConvertTo (df, offset), hn::ConvertTo (df, fade)),
                                       unity);
            };
            // The gain worked out at the previous sample, unless the ages were set since.
            const auto envelope =
                hn::AllTrue (di, hn::Eq (age, hn::Load (di, voices.envelopeAge.data() + at)))
                    ? hn::Load (df, voices.envelope.data() + at)
                    : envelopeAt (age);
            sampleLeft = hn::Mul (sampleLeft, envelope);
            sampleRight = hn::Mul (sampleRight, envelope);
            sumLeft = hn::Add (sumLeft, hn::Mul (sampleLeft, hn::Load (df, voices.gainLeft.data() + at)));
            sumRight = hn::Add (sumRight, hn::Mul (sampleRight, hn::Load (df, voices.gainRight.data() + at)));

            const auto step = hn::Load (di, voices.step.data() + at);
            auto moved = hn::Add (index, step);
            moved = hn::IfThenElse (hn::Lt (moved, zero), hn::Add (moved, ring), moved);
            moved = hn::IfThenElse (hn::Lt (moved, ring), moved, hn::Sub (moved, ring));
            hn::Store (moved, di, voices.index.data() + at);
            const auto older = hn::Add (age, hn::Abs (step));
            hn::Store (older, di, voices.age.data() + at);
            hn::Store (envelopeAt (older), df, voices.envelope.data() + at);
            hn::Store (older, di, voices.envelopeAge.data() + at);

            // Idle lanes never reach their length of 1, so only ending grains show here.
            if (! hn::AllTrue (di, hn::Lt (older, length)))
                for (auto lane = slot; lane < slot + lanes; ++lane)
                    if (voices.age[static_cast<size_t> (lane)] >= voices.length[static_cast<size_t> (lane)])
                        voices.stop (lane);
        }
        hn::Store (sumLeft, df, partialLeft.data() + part);
        hn::Store (sumRight, df, partialRight.data() + part);
    }

    const auto total = [] (const std::array<float, GrainVoices::kGroup>& p)
    { return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7])); };
    return { total (partialLeft), total (partialRight) };
}

StereoSample RenderLanes (GrainVoices& voices, const float* left, const float* right, int ringLength)
{
    // Few grains, all in the lowest slots, as at the defaults: four lanes read half the frames.
    constexpr size_t kNarrow = GrainVoices::kGroup / 2;
    if (voices.slotEnd <= static_cast<int> (kNarrow))
        return RenderGroups (hn::CappedTag<float, kNarrow>(), voices, left, right, ringLength);
    return RenderGroups (hn::CappedTag<float, GrainVoices::kGroup>(), voices, left, right, ringLength);
}
} // namespace orvane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orvane
{
HWY_EXPORT (RenderLanes);
} // namespace orvane

namespace
{
// Raised-cosine fade gain at a distance of `offset` samples from the grain's edge.
float fadeGain (int offset, int fade) noexcept
{
    return 0.5f - 0.5f * std::cos (3.14159265f * static_cast<float> (offset) / static_cast<float> (fade));
}

constexpr int kIdleLength = 1;
} // namespace

void GrainVoices::stopAll() noexcept
{
    for (int slot = 0; slot < kSlots; ++slot)
        stop (slot);
    active = 0;
    slotEnd = 0;
}

int GrainVoices::firstIdle() const noexcept
{
    return static_cast<int> (std::find (step.begin(), step.end(), 0) - step.begin());
}

void GrainVoices::start (int slot, double position, bool reverse, int grainLength, int grainFadeLength,
                         int envelopeFade, float left, float right) noexcept
{
    const auto at = static_cast<size_t> (slot);
    // The position is wrapped into [0, ring length), so truncation is its floor.
    index[at] = static_cast<std::int32_t> (position);
    fraction[at] = static_cast<float> (position - static_cast<double> (index[at]));
    step[at] = reverse ? -1 : 1;
    age[at] = 0;
    length[at] = grainLength;
    fade[at] = envelopeFade;
    fadeLength[at] = grainFadeLength;
    gainLeft[at] = left;
    gainRight[at] = right;
    envelope[at] = 0.0f; // a fade always starts from silence
    envelopeAge[at] = 0;
    ++active;
    slotEnd = std::max (slotEnd, slot + 1);
}

void GrainVoices::stop (int slot) noexcept
{
    const auto at = static_cast<size_t> (slot);
    if (step[at] != 0)
        --active;
    index[at] = 0;
    fraction[at] = 0.0f;
    step[at] = 0;
    age[at] = 0;
    length[at] = kIdleLength;
    fade[at] = 1;
    fadeLength[at] = 1;
    gainLeft[at] = 0.0f;
    gainRight[at] = 0.0f;
    envelope[at] = 0.0f;
    envelopeAge[at] = 0;
    while (slotEnd > 0 && step[static_cast<size_t> (slotEnd - 1)] == 0)
        --slotEnd;
}

VoiceRenderer chooseVoiceLanes() noexcept
{
    // What Highway's first dispatch would do, done here so that later calls go straight to the
    // lanes rather than asking the shared library for its choice every time.
    hwy::GetChosenTarget().Update (hwy::SupportedTargets());
    return &HWY_DYNAMIC_DISPATCH (orvane::RenderLanes);
}

StereoSample renderVoices (GrainVoices& voices, const float* left, const float* right,
                           int ringLength) noexcept
{
    return HWY_DYNAMIC_DISPATCH (orvane::RenderLanes) (voices, left, right, ringLength);
}

StereoSample renderVoicesScalar (GrainVoices& voices, const float* left, const float* right,
                                 int ringLength) noexcept
{
    auto sumLeft = 0.0f;
    auto sumRight = 0.0f;
    for (int slot = 0, end = voices.slotEnd; slot < end; ++slot)
    {
        const auto at = static_cast<size_t> (slot);
        if (voices.step[at] == 0)
            continue;

        const auto index = voices.index[at];
        const auto fraction = voices.fraction[at];
        const auto next = index + 1 < ringLength ? index + 1 : 0;
        auto sampleLeft = left[index] + (left[next] - left[index]) * fraction;
        auto sampleRight = right[index] + (right[next] - right[index]) * fraction;

        const auto age = voices.age[at];
        const auto offset = std::min (age, voices.length[at] - 1 - age);
        if (offset < voices.fade[at])
        {
            const auto gain = fadeGain (offset, voices.fade[at]);
            sampleLeft *= gain;
            sampleRight *= gain;
        }
        sumLeft += sampleLeft * voices.gainLeft[at];
        sumRight += sampleRight * voices.gainRight[at];

        auto moved = index + voices.step[at];
        moved = moved < 0 ? moved + ringLength : moved >= ringLength ? moved - ringLength : moved;
        voices.index[at] = moved;
        if (++voices.age[at] >= voices.length[at])
            voices.stop (slot);
    }
    return { sumLeft, sumRight };
}
#endif // HWY_ONCE
