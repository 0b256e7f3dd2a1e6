// Immediate drawing: points, lines and the screen quad. Not drawn yet: each slot
// returns its failure value.
#include "render-driver/DriverSlots.h"

int DrawPoint2D(int, int, float, int, int, int) noexcept { return 0; }
int DrawPoint2DCurrentColour(int, int) noexcept { return 0; }
int DrawLine2D(int, int, int, int, float, int, int, int, int) noexcept { return 0; }
int DrawLine2DCurrentColour(int, int, int, int) noexcept { return 0; }
int DrawPoint3D(float, float, float, float, int, int, int) noexcept { return 0; }
int DrawPoint3DCurrentColour(float, float, float) noexcept { return 0; }
int SetDrawColourAndSize(const std::uint8_t*, float) noexcept { return 0; }
int DrawLine3D(float, float, float, float, float, float, float, int, int, int, int) noexcept { return 1; }
int DrawLine3DCurrentColour(float, float, float, float, float, float) noexcept { return 1; }
int DrawLine3DPoints(const CSpaceVertex*, const CSpaceVertex*) noexcept { return 1; }
int BeginDraw3D(const std::uint8_t*, float) noexcept { return 1; }
int DrawScreenQuad(float, float, float, float) noexcept { return 0; }
