// Shader objects. Not made yet: each slot returns its failure value.
#include "render-driver/DriverSlots.h"

int SetVertexShader(CShader*) noexcept { return 0; }
int SetPixelShader(CShader*) noexcept { return 0; }
int SetVertexShaderConstant(int, const float*, int) noexcept { return 0; }
int SetPixelShaderConstant(int, const float*, int) noexcept { return 0; }
int GetVertexShaderModel() noexcept { return 0; }
int GetPixelShaderModel() noexcept { return 0; }
int SetShaderModelLimit(int) noexcept { return 0; }
int CreateShader(CShader*) noexcept { return 0; }
int ReleaseShader(CShader*) noexcept { return 0; }

#include "render-driver/DriverRecords.h"

int GetShaderRecordSize() noexcept { return static_cast<int>(sizeof(DriverShader)); }
