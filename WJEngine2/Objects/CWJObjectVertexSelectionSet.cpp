#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"

void CWJObjectVertexSelectionSet::TakeFrom(CWJObjectVertexSelectionSet* other) { TakeNameAndEntries(other); }
