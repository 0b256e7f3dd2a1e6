#include "WJEngine2/Modelling/CShiftBodyTool.h"

CShiftBodyTool::~CShiftBodyTool() {}
