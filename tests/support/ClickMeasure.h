#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// How much a switch clicks, at 48 kHz: the worst 5 ms of second-difference energy in the 50 ms after
// it, against the worst 5 ms of the louder steady state, before the switch or from 200 ms after it.
namespace ClickMeasure
{
inline constexpr size_t kWindow = 240;       // 5 ms
inline constexpr size_t kAfterSwitch = 2400; // the 50 ms after the switch
inline constexpr size_t kSettledFrom = 9600; // steady again from 200 ms after the switch

// Second-difference energy of each 5 ms window starting in [from, to), the worst of them.
inline double worstWindow (const std::vector<float>& left, const std::vector<float>& right, size_t from,
                           size_t to)
{
    auto worst = 0.0;
    for (auto start = std::max<size_t> (from, 2); start + kWindow <= to; start += kWindow / 4)
    {
        auto energy = 0.0;
        for (auto i = start; i < start + kWindow; ++i)
            for (const auto* channel : { &left, &right })
            {
                const auto d2 =
                    static_cast<double> ((*channel)[i] - 2.0f * (*channel)[i - 1] + (*channel)[i - 2]);
                energy += d2 * d2;
            }
        worst = std::max (worst, energy);
    }
    return worst;
}

// The excess in dB of the worst window after the switch at switchAt over the louder steady state;
// the recording must run at least 200 ms and one window past the switch.
inline double excessDb (const std::vector<float>& left, const std::vector<float>& right, size_t switchAt)
{
    const auto before = worstWindow (left, right, 0, switchAt);
    const auto after = worstWindow (left, right, switchAt + kSettledFrom, left.size());
    const auto transient = worstWindow (left, right, switchAt, switchAt + kAfterSwitch + kWindow);
    const auto steady = std::max ({ before, after, 1.0e-12 });
    return 10.0 * std::log10 (std::max (transient, 1.0e-12) / steady);
}
} // namespace ClickMeasure
