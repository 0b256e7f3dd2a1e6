// Texture-coordinate offsets and weights of the HDR chain's sampling passes.
// w and h are the size of the texture the offsets are meant for; every
// offset is a four-float register whose third and fourth components are 0
// unless said otherwise.
#pragma once

#include "platform/win32/WindowHandle.h"

class CTexture;

struct SShaderVector {
    float x, y, z, w;
};

// 16 offsets: entry 4y + x = ((x - 1.5) / w, (y - 1.5) / h).
void CalcDownScale4x4Offsets(int w, int h, SShaderVector offsets[16]);
// 4 offsets: entry 2y + x = ((x - 0.5) / w, (y - 0.5) / h).
void CalcDownScale2x2Offsets(int w, int h, SShaderVector offsets[4]);
// 9 offsets: x from -1 to 1 (outer), y from -1 to 1 (inner): (x / w, y / h).
void CalcDownScale3x3Offsets(int w, int h, SShaderVector offsets[9]);
// exp(-(x^2 + y^2) / (2 rho^2)) / sqrt(2 pi rho^2).
float Gaussian(float x, float y, float rho);
// The 13 samples with |x| + |y| <= 2 (x outer, y inner), weights in all four
// components, normalised to sum 1.
void CalcGaussBlur5x5Offsets(int w, int h, SShaderVector offsets[13], SShaderVector weights[13]);
// 15 samples along one axis: the centre, 7 on the positive side (offset
// i / size in all four components) and their mirror images 8 to 14.
void CalcBloomOffsets(int size, SShaderVector offsets[15], SShaderVector weights[15], float deviation,
                      float multiplier);
// The quad's texture coordinates that map the source rectangle (texels, or
// the whole source when null) onto the destination rectangle (likewise).
void CalcTextureCoords(const CTexture* source, const win32::RECT* sourceRect, const CTexture* destination,
                       const win32::RECT* destinationRect, float* leftU, float* topV, float* rightU,
                       float* bottomV);
