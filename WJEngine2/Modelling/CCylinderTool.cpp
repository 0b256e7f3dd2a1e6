#include "WJEngine2/Modelling/CCylinderTool.h"

CCylinderTool::~CCylinderTool() {}
