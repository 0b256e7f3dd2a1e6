#include "WJEngine2/Tools/CSelectionBrushTool.h"

CSelectionBrushTool::~CSelectionBrushTool() {}
