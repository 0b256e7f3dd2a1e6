// GLSL of the device: the shared uniform blocks, the fixed-function vertex
// and pixel stages generated from the device state, the prelude and epilogue
// around translated shaders, and the caches of compiled stages and linked
// programs (process-wide, like the GL context).
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace d3d9impl {
namespace glsl {

// Uniform block binding points.
constexpr GLuint kVertexConstantsBinding = 0;
constexpr GLuint kPixelConstantsBinding = 1;
constexpr GLuint kDeviceBinding = 2;
constexpr GLuint kPixelDeviceBinding = 3;

// C++ mirror of the WjDevice block (std140), the device state the vertex
// stage reads. Matrices are Direct3D
// row-vector matrices stored row by row, which GLSL reads as the transposed
// column-major matrix: M * v in GLSL is v x M in Direct3D. The four
// matrices that follow the world transform come first, so that a draw that
// only moved the world sends one range (kWorldDependentBytes).
struct DeviceBlock {
    float world[16];
    float worldView[16];
    float worldViewProjection[16];
    float normalMatrix[16];
    float projection[16];
    float posFixup[4];       // 0, 0, depth bias, point size
    float viewportXform[4];  // viewport X, Y, 2/width, 2/height
    float pointLimits[4];    // POINTSIZE_MIN, POINTSIZE_MAX
    float clipPlanes[6][4];
    float ambient[4];
    float matDiffuse[4];
    float matAmbient[4];
    float matSpecular[4];
    float matEmissive[4];
    float matPower[4];
    float lightDiffuse[8][4];
    float lightSpecular[8][4];
    float lightAmbient[8][4];
    float lightPosition[8][4];   // view space; w range
    float lightDirection[8][4];  // view space, unit; directional: towards the light; spot: the beam; w falloff
    float lightAtten[8][4];
    float lightSpot[8][4];  // cos(theta / 2), cos(phi / 2)
    float fogParams[4];     // start, end, density, 1 when the depth is w
};
constexpr size_t kWorldDependentBytes = 4 * 16 * sizeof(float);

// C++ mirror of the WjPixelDevice block (std140), the device state the pixel
// stage reads. A block of its own, so that a draw that changes only
// transforms or lights leaves the pixel stage's constants as they were.
struct PixelDeviceBlock {
    float fogParams[4];  // as in DeviceBlock
    float fogColor[4];
    float textureFactor[4];
    std::int32_t alphaTest[4];  // function (0 off), reference
    std::int32_t fogMode[4];    // 0 none, 1 the interpolated factor, 2 linear, 3 exp, 4 exp2 of the depth
    float stageConstant[8][4];
};

struct VertexConstantsBlock {
    float f[256][4];
    std::int32_t i[16][4];
    std::int32_t b[16][4];
};

struct PixelConstantsBlock {
    float f[32][4];
    std::int32_t i[16][4];
    std::int32_t b[16][4];
};

// Fixed-function vertex stage, one variant per key. All bytes are set.
struct VertexKey {
    std::uint8_t pretransformed;
    std::uint8_t hasNormal;
    std::uint8_t hasColor0;
    std::uint8_t hasColor1;
    std::uint8_t hasPointSize;
    std::uint8_t texSize[8];  // components of each coordinate set, 0 absent
    std::uint8_t lighting;
    std::uint8_t lightType[8];  // per packed light slot: 0 none, else D3DLIGHTTYPE
    // Per slot, the attenuation terms of a point or spot light: 0 all three,
    // 1 the constant only (Attenuation1 and 2 are 0), 2 none (Attenuation0
    // is also exactly 1).
    std::uint8_t lightAttenuation[8];
    std::uint8_t specular;
    std::uint8_t localViewer;
    std::uint8_t normalize;
    std::uint8_t diffuseSource;  // 0 material, 1 colour 0, 2 colour 1
    std::uint8_t ambientSource;
    std::uint8_t specularSource;
    std::uint8_t emissiveSource;
    std::uint8_t blackEmissive;  // the emissive material is black: nothing to add
    std::uint8_t blackAmbient;   // D3DRS_AMBIENT is black: nothing to add
    std::uint8_t fogVertexMode;  // D3DFOGMODE of vertex fog, 0 none
    std::uint8_t rangeFog;
    std::uint8_t clipPlanes;  // D3DRS_CLIPPLANEENABLE: only enabled planes get distances
    std::uint8_t points;      // drawing points: only then is a point size written
    std::uint8_t unitViewW;   // the view-space position's w is exactly 1 (lighting divides by it otherwise)
    std::uint8_t depthBias;   // D3DRS_DEPTHBIAS is not 0
};

struct StageKey {
    std::uint8_t colorOp;
    std::uint8_t colorArg[3];  // arg0, arg1, arg2
    std::uint8_t alphaOp;
    std::uint8_t alphaArg[3];
    std::uint8_t texCoordIndex;
    std::uint8_t textureType;  // 0 none bound (reads as white), 1 2D, 2 cube
    std::uint8_t resultTemp;
};

struct PixelKey {
    std::uint8_t stageCount;  // stages before the first DISABLE
    std::uint8_t specular;
    std::uint8_t alphaTest;  // D3DRS_ALPHATESTENABLE
    std::uint8_t fog;        // D3DRS_FOGENABLE
    StageKey stages[8];
};

GLuint FixedVertexShader(const VertexKey& key);
GLuint FixedPixelShader(const PixelKey& key);
// clipDistances: the program writes the six user clip distances (only
// needed while a clip plane is on; a renderer clips against every distance
// a program writes).
GLuint CompileTranslatedVertex(const std::string& body, bool clipDistances);
GLuint CompileTranslatedPixel(const std::string& body);
// A shader object lets go of a stage CompileTranslated* gave it: the stage
// (shared by source with every other shader translated alike) is kept for
// the shaders a later device makes alike, within a bound.
void ReleaseTranslatedShader(GLuint shader);
// The program of two compiled stages; 0 when linking fails.
GLuint Program(GLuint vertexShader, GLuint pixelShader);
// Drops the stage and the programs made with it.
void ForgetShader(GLuint shader);
// Counts ForgetShader calls: a stage or program name seen before may since
// stand for another.
extern std::uint64_t g_shadersForgotten;
// Counts the stages compiled from translated shaders (a source compiled
// before and still kept is not compiled again).
extern std::uint64_t g_translatedStagesCompiled;

}  // namespace glsl
}  // namespace d3d9impl
