#pragma once

// One frame of a stereo signal, as passed between per-sample stages.
struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};
