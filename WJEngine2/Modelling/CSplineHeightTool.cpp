#include "WJEngine2/Modelling/CSplineHeightTool.h"

CSplineHeightTool::~CSplineHeightTool() {}
