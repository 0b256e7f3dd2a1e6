#include "WJEngine2/Modelling/CBoxTool.h"

CBoxTool::~CBoxTool() {}
