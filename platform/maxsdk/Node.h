// Scene nodes, the scene tree and its enumeration, and the interfaces the
// host hands an exporter.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/maxsdk/Material.h"
#include "platform/maxsdk/Object.h"

class INode;

// Called for each node of an enumeration; a non-zero result stops it.
class MAXSDK_API ITreeEnumProc {
public:
    virtual ~ITreeEnumProc();
    virtual int callback(INode* node) = 0;
};

// A node of the scene: a name (possibly none), an object, its two
// transforms and a material, all set by its maker; it owns its children and
// nothing else. The transforms do not change with time; the node remembers
// the time it was last asked at, for its maker to check.
class MAXSDK_API INode {
public:
    explicit INode(std::optional<std::string> name = std::nullopt);
    ~INode();
    INode(const INode&) = delete;
    INode& operator=(const INode&) = delete;

    // Null when the node has no name.
    const TCHAR* GetName() const;
    ObjectState EvalWorldState(TimeValue t, BOOL evalHidden = FALSE);
    // The object-to-world transform of the node's object.
    Matrix3 GetObjTMAfterWSM(TimeValue t);
    // The node's own transform.
    Matrix3 GetNodeTM(TimeValue t);
    Mtl* GetMtl() const { return m_mtl; }
    int NumberOfChildren() const { return static_cast<int>(m_children.size()); }
    INode* GetChildNode(int i) const;

    // ---- The maker's side ----
    INode* AddChild(std::optional<std::string> name);
    void SetObject(Object* object) { m_object = object; }
    void SetObjTM(const Matrix3& tm) { m_objTM = tm; }
    void SetNodeTM(const Matrix3& tm) { m_nodeTM = tm; }
    // Both transforms at once.
    void SetTransform(const Matrix3& tm) { m_objTM = m_nodeTM = tm; }
    void SetMtl(Mtl* mtl) { m_mtl = mtl; }
    // The times of the last EvalWorldState, GetObjTMAfterWSM and GetNodeTM.
    TimeValue LastEvalTime() const { return m_lastEvalTime; }
    TimeValue LastObjTMTime() const { return m_lastObjTMTime; }
    TimeValue LastNodeTMTime() const { return m_lastNodeTMTime; }

private:
    std::optional<std::string> m_name;
    Object* m_object = nullptr;
    Matrix3 m_objTM;
    Matrix3 m_nodeTM;
    Mtl* m_mtl = nullptr;
    std::vector<std::unique_ptr<INode>> m_children;
    TimeValue m_lastEvalTime = -1;
    TimeValue m_lastObjTMTime = -1;
    TimeValue m_lastNodeTMTime = -1;
};

// The scene: a root node (never enumerated itself) and its tree.
class MAXSDK_API IScene {
public:
    IScene() : m_root(std::nullopt) {}
    INode* GetRootNode() { return &m_root; }
    // Calls the procedure for every node below the root once, parents before
    // their children; stops when a call returns non-zero. 0 when the whole
    // tree was visited, 1 when stopped.
    int EnumTree(ITreeEnumProc* proc);

private:
    INode m_root;
};

// What the host hands an exporter about the scene being exported.
class MAXSDK_API ExpInterface {
public:
    IScene* theScene = nullptr;
};

// The host itself, as far as an exporter asks it.
class MAXSDK_API Interface {
public:
    TimeValue GetTime() const { return m_time; }
    void SetTime(TimeValue t) { m_time = t; }

private:
    TimeValue m_time = 0;
};
