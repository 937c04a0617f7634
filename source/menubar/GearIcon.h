#pragma once

// The Settings button's cog on a 24 × 24 view box: eight teeth around a ring with a hole of radius
// 3.6 at the centre, filled #D1D1D1.
inline constexpr const char* kGearIconSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#D1D1D1" fill-rule="evenodd" d="M10.3 1.5h3.4l.55 2.75a8 8 0 0 1 2.1.87l2.33-1.56 2.4 2.4-1.56 2.33a8 8 0 0 1 .87 2.1l2.75.55v3.4l-2.75.55a8 8 0 0 1-.87 2.1l1.56 2.33-2.4 2.4-2.33-1.56a8 8 0 0 1-2.1.87l-.55 2.75h-3.4l-.55-2.75a8 8 0 0 1-2.1-.87l-2.33 1.56-2.4-2.4 1.56-2.33a8 8 0 0 1-.87-2.1L1.5 13.7v-3.4l2.75-.55a8 8 0 0 1 .87-2.1L3.56 5.32l2.4-2.4 2.33 1.56a8 8 0 0 1 2.1-.87zM12 8.4a3.6 3.6 0 1 0 0 7.2 3.6 3.6 0 1 0 0-7.2z"/>
</svg>)svg";
