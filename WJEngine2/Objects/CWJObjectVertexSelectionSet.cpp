/*
 * Stores an object's named vertex selection as a record, head first, then entries; reading skips
 * the entries when the head fails.
 */
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"

void CWJObjectVertexSelectionSet::TakeFrom(CWJObjectVertexSelectionSet* other) { TakeNameAndEntries(other); }

bool CWJObjectVertexSelectionSet::WriteRecord(CBinaryWriter& out) const {
    WriteHead(out);
    return WriteEntries(out);
}

bool CWJObjectVertexSelectionSet::ReadRecord(CBinaryReader& in) { return ReadHead(in) && ReadEntries(in); }
