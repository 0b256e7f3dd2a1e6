/*
 * Holds the scene as nodes owning their children and walks it depth first. The evaluation calls
 * record the requested time and return the same stored data whatever it is.
 */
#include "platform/maxsdk/Node.h"

#include <cstddef>
#include <utility>

ITreeEnumProc::~ITreeEnumProc() = default;

INode::INode(std::optional<std::string> name) : m_name(std::move(name)) {}

INode::~INode() = default;

const TCHAR* INode::GetName() const { return m_name ? m_name->c_str() : nullptr; }

ObjectState INode::EvalWorldState(TimeValue t, BOOL) {
    m_lastEvalTime = t;
    return ObjectState(m_object);
}

Matrix3 INode::GetObjTMAfterWSM(TimeValue t) {
    m_lastObjTMTime = t;
    return m_objTM;
}

Matrix3 INode::GetNodeTM(TimeValue t) {
    m_lastNodeTMTime = t;
    return m_nodeTM;
}

INode* INode::GetChildNode(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_children.size() ? m_children[static_cast<std::size_t>(i)].get()
                                                                      : nullptr;
}

INode* INode::AddChild(std::optional<std::string> name) {
    // Each child has its own allocation, so the returned pointer stays valid when the vector
    // grows.
    m_children.push_back(std::make_unique<INode>(std::move(name)));
    return m_children.back().get();
}

namespace {

// Visits the node, then its children; true when a callback asked to stop.
bool Visit(INode* node, ITreeEnumProc* proc) {
    if (proc->callback(node) != 0) return true;
    // The count is read again on each pass, so children the callback appends to this node are
    // visited too.
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        if (Visit(node->GetChildNode(i), proc)) return true;
    return false;
}

}  // namespace

int IScene::EnumTree(ITreeEnumProc* proc) {
    if (proc == nullptr) return 0;
    // Starts at the root's children, so an empty scene gives 0 without a callback.
    for (int i = 0; i < m_root.NumberOfChildren(); ++i)
        if (Visit(m_root.GetChildNode(i), proc)) return 1;
    return 0;
}
