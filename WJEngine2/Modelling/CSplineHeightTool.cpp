#include "WJEngine2/Modelling/CSplineHeightTool.h"

CSplineHeightTool::~CSplineHeightTool() {}

// Least form: the weighting belongs to the tool's own run logic.
void CSplineHeightTool::CalcVertexWeights() {}
