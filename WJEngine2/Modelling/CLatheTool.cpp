#include "WJEngine2/Modelling/CLatheTool.h"

CLatheTool::~CLatheTool() {}
