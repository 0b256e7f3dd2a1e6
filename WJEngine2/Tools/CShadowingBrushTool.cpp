#include "WJEngine2/Tools/CShadowingBrushTool.h"

CShadowingBrushTool::~CShadowingBrushTool() {}
