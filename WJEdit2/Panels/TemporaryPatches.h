// The previews of the patch-building panels are temporary patches of the
// world (CPatch::m_temporary). Removing a preview deletes every temporary
// patch of every object, and the objects that the removal leaves without a
// patch, so that no empty object stays in the world; what such an object hid
// of the landscape is shown again.
#pragma once

class CWorld;

// True when something was deleted.
bool DeleteTemporaryPatches(CWorld& world);
// Whether any object of the world has a temporary patch.
bool HasTemporaryPatches(const CWorld& world);
