/*
 * The destructor frees no raw pointer; m_lightmapIndex goes through its own deleter.
 */
#include "WJEngine2/Tools/CLightCompiler.h"

CLightCompiler::~CLightCompiler() {}
