/*
 * Tests ResetFade, which on request fades the processed signal out to where only the input is
 * heard, reports when a reset is due, and after resetDone fades the processed signal back in. The
 * shares helper sets the processed signal to 1 and the input to 0, so each output sample is the
 * processed share at that sample. The tests cover the fade out, the reset flags and the fade in,
 * and a request that arrives partway through a fade in.
 */
#include "dsp/ResetFade.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// 10 samples at 1000 Hz is 0.01 s, the fade length these tests rely on.
constexpr double kRate = 1000.0; // a 10-sample fade

// Applies the fade to n samples of a processed signal of 1 over an input of 0, returning the shares.
std::vector<float> shares (ResetFade& fade, int n)
{
    // One zero vector serves as the dry input for both channels, and only the left channel is
    // returned.
    std::vector<float> left (static_cast<size_t> (n), 1.0f), right = left,
                                                             dry (static_cast<size_t> (n), 0.0f);
    fade.apply (left.data(), right.data(), dry.data(), dry.data(), n);
    return left;
}
} // namespace

TEST (ResetFade, FadesOutResetsWhereOnlyTheInputIsHeardAndFadesBackIn)
{
    ResetFade fade;
    fade.prepare (kRate);
    EXPECT_EQ (fade.samplesUntilReset(), 0);
    EXPECT_EQ (shares (fade, 3), (std::vector<float> { 1.0f, 1.0f, 1.0f })) << "no fade without a request";

    fade.request (false);
    fade.request (true);
    ASSERT_EQ (fade.samplesUntilReset(), 10);
    const auto out = shares (fade, 10);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_FLOAT_EQ (out[i], static_cast<float> (9 - i) / 10.0f) << i;
    ASSERT_TRUE (fade.isResetDue());
    EXPECT_TRUE (fade.resetClearsCapture()) << "requests before the reset add up";

    fade.resetDone();
    EXPECT_FALSE (fade.resetClearsCapture());
    const auto back = shares (fade, 12);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (back[i], 1.0f - static_cast<float> (9 - i) / 10.0f) << i;
    EXPECT_EQ (back[11], 1.0f);
    EXPECT_EQ (fade.samplesUntilReset(), 0);
}

TEST (ResetFade, ARequestDuringTheFadeBackInTurnsRoundWhereItIs)
{
    ResetFade fade;
    fade.prepare (kRate);
    fade.request (false);
    shares (fade, 10);
    fade.resetDone();
    const auto rising = shares (fade, 4);
    fade.request (false);
    // Four samples into the fade in, the fade turns round and needs the same four samples to get
    // back to silence.
    EXPECT_EQ (fade.samplesUntilReset(), 4);
    const auto falling = shares (fade, 4);
    EXPECT_LT (falling[0], rising[3]) << "no jump up when turning round";
    EXPECT_FLOAT_EQ (falling[3], 0.0f);
    EXPECT_TRUE (fade.isResetDue());
}
