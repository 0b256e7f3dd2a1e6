// Mesh buffers of render sets and immediate polygons. Not made yet: each slot
// returns its failure value.
#include "render-driver/DriverSlots.h"

int CreateMeshVIB(SRenderSet*) noexcept { return 0; }
int UpdateMeshVIB(SRenderSet*) noexcept { return 0; }
int ReleaseMeshVIB(SRenderSet*) noexcept { return 0; }
int DrawPolygon(CPolygon*, int, int) noexcept { return 0; }
int DrawScreenPolygon(const float*, int) noexcept { return 0; }
int DrawIndexedVIBTextured(SRenderSet*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, int, int, int, int, int, int, int, int) noexcept { return 0; }
int DrawIndexedVIB(SRenderSet*) noexcept { return 0; }
int DrawTexturedTriangle(const float*, const float*, const float*, int, CTexture*) noexcept { return 0; }

#include "render-driver/DriverRecords.h"

int GetMeshVIBRecordSize() noexcept { return static_cast<int>(sizeof(DriverVIB)); }
