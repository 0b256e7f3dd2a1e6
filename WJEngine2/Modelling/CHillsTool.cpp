#include "WJEngine2/Modelling/CHillsTool.h"

CHillsTool::~CHillsTool() {}

// Least form: the weighting belongs to the tool's own run logic.
void CHillsTool::CalcKnotWeights() {}
