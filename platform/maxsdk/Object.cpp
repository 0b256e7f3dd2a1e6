/*
 * Converts scene objects to triangle meshes and counts the temporary meshes still alive.
 * MeshMakingObject's conversion marks the new TriObject and raises the counter, which that
 * object's destructor lowers again; a TriObject converts to itself and leaves the counter alone.
 */
#include "platform/maxsdk/Object.h"

#include <atomic>

namespace {

std::atomic<int> g_liveTemporaries{0};

}  // namespace

Object::~Object() = default;

TriObject::~TriObject() {
    if (m_temporary) --g_liveTemporaries;
}

int TriObject::CanConvertToType(Class_ID type) { return type == kTriObjectClassId ? 1 : 0; }

Object* TriObject::ConvertToType(TimeValue, Class_ID type) { return type == kTriObjectClassId ? this : nullptr; }

int MeshMakingObject::CanConvertToType(Class_ID type) { return type == kTriObjectClassId ? 1 : 0; }

Object* MeshMakingObject::ConvertToType(TimeValue, Class_ID type) {
    if (type != kTriObjectClassId) return nullptr;
    TriObject* made = new TriObject(m_mesh);
    // Mark and count belong together: the destructor subtracts only for a marked object.
    made->m_temporary = true;
    ++g_liveTemporaries;
    return made;
}

int MeshMakingObject::LiveTemporaries() { return g_liveTemporaries; }

int DummyObject::CanConvertToType(Class_ID) { return 0; }

Object* DummyObject::ConvertToType(TimeValue, Class_ID) { return nullptr; }
