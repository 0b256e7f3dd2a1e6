#include "WJEngine2/Modelling/CNoiseTool.h"

CNoiseTool::~CNoiseTool() {}
