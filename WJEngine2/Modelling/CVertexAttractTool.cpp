#include "WJEngine2/Modelling/CVertexAttractTool.h"

CVertexAttractTool::~CVertexAttractTool() {}
