#include "WJEngine2/Modelling/CWaterTool.h"

#include "WJEngine2/Curves/CLine.h"

CWaterTool::~CWaterTool() {
    delete contour;
    contour = nullptr;
}
