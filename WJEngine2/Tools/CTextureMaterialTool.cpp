#include "WJEngine2/Tools/CTextureMaterialTool.h"

CTextureMaterialTool::~CTextureMaterialTool() {}
