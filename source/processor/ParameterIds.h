/*
 * Gives each parameter's ID once as a string constant, then gathers every one of them, in the same
 * order, into one array that code can walk.
 */
#pragma once

#include <array>

// Parameter IDs, in the order the host lists them.
namespace ParameterIds
{
// Each constant's value is the ID text itself, so editing a value changes the ID, not just a name
// in the code.
inline constexpr const char* power = "power";
inline constexpr const char* transform = "transform";
inline constexpr const char* grainSize = "grainSize";
inline constexpr const char* grainRate = "grainRate";
inline constexpr const char* density = "density";
inline constexpr const char* position = "position";
inline constexpr const char* jitter = "jitter";
inline constexpr const char* drift = "drift";
inline constexpr const char* reverse = "reverse";
inline constexpr const char* spread = "spread";
inline constexpr const char* feedback = "feedback";
inline constexpr const char* smooth = "smooth";
inline constexpr const char* captureLength = "captureLength";
inline constexpr const char* rateSync = "rateSync";
inline constexpr const char* freeze = "freeze";
inline constexpr const char* hpf = "hpf";
inline constexpr const char* lpf = "lpf";
inline constexpr const char* motion = "motion";
inline constexpr const char* diffuse = "diffuse";
inline constexpr const char* space = "space";
inline constexpr const char* spaceSize = "spaceSize";
inline constexpr const char* color = "color";
inline constexpr const char* width = "width";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";

// The size is written out: listing more names than 25 stops the build, while listing fewer leaves
// the remaining slots as null pointers, so the size must move with the list.
inline constexpr std::array<const char*, 25> all { power,     transform, grainSize,     grainRate, density,
                                                   position,  jitter,    drift,         reverse,   spread,
                                                   feedback,  smooth,    captureLength, rateSync,  freeze,
                                                   hpf,       lpf,       motion,        diffuse,   space,
                                                   spaceSize, color,     width,         mix,       output };
} // namespace ParameterIds
