/*
 * Folds the positions the inline fast path leaves into [0, length) with fmod; bad input gives 0.
 */
#include "dsp/RingBufferRead.h"

#include <cmath>

double wrapDistantPosition (double position, int length) noexcept
{
    if (length < 1 || ! std::isfinite (position))
        return 0.0;

    const auto span = static_cast<double> (length);
    auto wrapped = std::fmod (position, span);
    if (wrapped < 0.0)
        wrapped += span;
    return wrapped >= span ? 0.0 : wrapped;
}
