// Scene objects and their conversion into triangle meshes.
#pragma once

#include "platform/maxsdk/Mesh.h"

class MAXSDK_API Object {
public:
    virtual ~Object();
    // Non-zero when the object can become an object of that class.
    virtual int CanConvertToType(Class_ID type) = 0;
    // The object as one of that class at the time: the object itself when it
    // already is one, a new object the caller deletes, or null.
    virtual Object* ConvertToType(TimeValue t, Class_ID type) = 0;
};

// A triangle-mesh object; it converts only to itself.
class MAXSDK_API TriObject : public Object {
public:
    Mesh mesh;

    TriObject() = default;
    explicit TriObject(const Mesh& m) : mesh(m) {}
    ~TriObject() override;
    int CanConvertToType(Class_ID type) override;
    Object* ConvertToType(TimeValue t, Class_ID type) override;
    Mesh& GetMesh() { return mesh; }

private:
    friend class MeshMakingObject;
    bool m_temporary = false;
};

// An object that is not a mesh but becomes one: each conversion makes a new
// TriObject holding a copy of its mesh, a temporary the caller deletes.
class MAXSDK_API MeshMakingObject : public Object {
public:
    explicit MeshMakingObject(const Mesh& m) : m_mesh(m) {}
    int CanConvertToType(Class_ID type) override;
    Object* ConvertToType(TimeValue t, Class_ID type) override;
    // Temporary meshes made by conversions and not yet deleted, over all
    // objects of this kind.
    static int LiveTemporaries();

private:
    Mesh m_mesh;
};

// An object that becomes nothing (a helper without geometry).
class MAXSDK_API DummyObject : public Object {
public:
    int CanConvertToType(Class_ID type) override;
    Object* ConvertToType(TimeValue t, Class_ID type) override;
};

// The result of evaluating a node: its object, possibly null.
class MAXSDK_API ObjectState {
public:
    Object* obj = nullptr;

    ObjectState() = default;
    explicit ObjectState(Object* o) : obj(o) {}
};
