#include "WJEngine2/Modelling/CTunnelTool.h"

CTunnelTool::~CTunnelTool() {}
