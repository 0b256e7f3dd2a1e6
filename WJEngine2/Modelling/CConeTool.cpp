#include "WJEngine2/Modelling/CConeTool.h"

CConeTool::~CConeTool() {}
