#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawVertexNormals() {}
void CEngine::DrawPolygonNormals() {}
void CEngine::DrawCameraObjectOutline() {}
void CEngine::DrawAddedWireFrame() {}
void CEngine::DrawMaskedItems3D() {}
void CEngine::DrawSelectedItems3D() {}
void CEngine::DrawEditOverlays3D() {}
