#include "WJEngine2/Modelling/CDamRoadTool.h"

CDamRoadTool::~CDamRoadTool() {}
