#include "WJEngine2/Modelling/CSphereTool.h"

CSphereTool::~CSphereTool() {}
