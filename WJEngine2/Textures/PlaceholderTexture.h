// The default pack's stand-in for a missing texture: the perspective view
// draws a polygon whose main texture no pack holds with this plain checker,
// so that new and broken objects stay visible. Only the drawing uses it; no
// polygon, grid or file ever names it.
#pragma once

inline constexpr char kPlaceholderTextureName[] = "wjedit2_placeholder.tga";
