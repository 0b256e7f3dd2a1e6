// The records the engine allocates at the sizes the driver reports and never
// looks inside: a render set's device buffers and a shader entry's objects.
#pragma once

#include "platform/d3d9/d3d9.h"

struct DriverVIB {
    IDirect3DVertexBuffer9* vertexBuffer;
    IDirect3DVertexBuffer9* tangentBuffer;  // second stream, or null
    IDirect3DIndexBuffer9* indexBuffer;     // 16-bit indices
};

struct DriverShader {
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    IDirect3DVertexDeclaration9* declaration;
};
