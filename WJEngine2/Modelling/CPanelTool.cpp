#include "WJEngine2/Modelling/CPanelTool.h"

CPanelTool::~CPanelTool() {}
