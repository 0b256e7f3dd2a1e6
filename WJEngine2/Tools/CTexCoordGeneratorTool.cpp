#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"

CTexCoordGeneratorTool::~CTexCoordGeneratorTool() {}
