#include "WJEngine2/Modelling/CHeightMapTool.h"

CHeightMapTool::~CHeightMapTool() {}
