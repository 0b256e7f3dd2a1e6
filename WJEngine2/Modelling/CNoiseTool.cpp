#include "WJEngine2/Modelling/CNoiseTool.h"

CNoiseTool::~CNoiseTool() {}

// Least form: the weighting belongs to the tool's own run logic.
void CNoiseTool::CalcVertexWeights() {}
