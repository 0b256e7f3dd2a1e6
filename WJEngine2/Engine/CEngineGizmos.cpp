#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawMoveGizmo() {}
void CEngine::DrawRotationGizmo() {}
void CEngine::DrawScalingGizmo() {}
void CEngine::DrawMoveGizmoLabels() {}
void CEngine::DrawRotationGizmoLabels() {}
void CEngine::DrawScalingGizmoLabels() {}
