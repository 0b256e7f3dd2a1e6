/*
 * Appends cameras to the list, refreshing the nodes' cached data after a successful append, and
 * turns a mode into the membership byte.
 */
#include "WJEngine2/Curves/CSceneCamera.h"

CSceneCamera* CSceneCamera::AddNew() {
    CSceneCamera* camera = AppendNewNode();
    if (camera == nullptr) return nullptr;
    RefreshNodes();
    return camera;
}

void CSceneCamera::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_selected != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}
