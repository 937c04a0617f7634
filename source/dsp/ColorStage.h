#pragma once

// Normalised tanh saturation blended with the clean signal: a full-scale input stays at full
// scale however hard it is driven. Amount in [0, 1] (clamped, non-finite counts as 0); at
// 0.00001 or less the input is returned untouched.
float processColor (float x, float amount) noexcept;
