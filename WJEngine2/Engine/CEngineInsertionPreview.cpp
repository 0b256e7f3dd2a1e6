#include "WJEngine2/Engine/CEngine.h"

// Least form: the preview of objects about to be inserted draws nothing yet.
void CEngine::DrawInsertionPreview() {}
