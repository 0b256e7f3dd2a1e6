#include "WJEngine2/Modelling/CHillsTool.h"

CHillsTool::~CHillsTool() {}
