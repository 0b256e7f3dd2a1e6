// Pieces of the shader slots that the unit tests reach directly. Internal to
// the driver library.
#pragma once

#include "platform/d3d9/d3d9.h"

// Fills the vertex declaration of a layout code (D3DDECL_END included) and
// returns its element count; 0 for a code outside the table.
int ShaderDeclaration(int layoutCode, D3DVERTEXELEMENT9* elements) noexcept;
// The model codes of the reported versions; the pixel one within the limit.
int VertexShaderModel(DWORD version) noexcept;
int PixelShaderModel(DWORD version, int limit) noexcept;
