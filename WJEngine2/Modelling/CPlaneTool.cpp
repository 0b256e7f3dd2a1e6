#include "WJEngine2/Modelling/CPlaneTool.h"

CPlaneTool::~CPlaneTool() {}
