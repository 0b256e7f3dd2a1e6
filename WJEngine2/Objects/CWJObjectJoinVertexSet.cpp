#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"

void CWJObjectJoinVertexSet::TakeFrom(CWJObjectJoinVertexSet* other) {
    if (other == nullptr || other == this) return;
    m_selected = other->m_selected;
    m_role = other->m_role;
    TakeNameAndEntries(other);
}
