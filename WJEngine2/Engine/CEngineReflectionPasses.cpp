#include "WJEngine2/Engine/CEngine.h"

// Least form: the reflecting kinds are not drawn yet.
void CEngine::RenderReflectionPass(std::uint32_t) {}
