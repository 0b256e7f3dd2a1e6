#include "WJEngine2/Modelling/CRoadTool.h"

CRoadTool::~CRoadTool() {}
