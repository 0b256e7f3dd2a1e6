// The world's lines: creation with the next line ID, look-up by ID and
// deletion, which also clears every pointer the roads and scene cameras hold
// to the deleted line.
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/World/CWorld.h"

CLine* CWorld::FindLineByID(std::uint32_t low, std::uint32_t high) const {
    if (lineList == nullptr) return nullptr;
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < lineList->CalcLineNum(); ++i) {
        CLine* line = lineList->GetLine(i);
        if (line != nullptr && line->lineID == id) return line;
    }
    return nullptr;
}

CLine* CWorld::CreateNewLine() {
    // The counter is raised further down, once the line exists, so a failed creation uses up no
    // ID. With lastLineID at 7 the new line gets 8 and the counter follows.
    const std::uint64_t id = lastLineID + 1;
    CLine* line = nullptr;
    if (lineList == nullptr) {
        line = new CLine;
        if (line == nullptr) return nullptr;
        lineList = line;
    } else {
        line = lineList->AddNew();
        if (line == nullptr) return nullptr;
    }
    if (monopolisticMode != 0) line->SetMonopolisticMode(2);
    line->lineID = id;
    if (id >= lastLineID) lastLineID = id;
    return line;
}

bool CWorld::DeleteLine(CLine* line) {
    if (line == nullptr || lineList == nullptr) return false;
    const bool alone = line->GetPrevNode() == nullptr && line->GetNextNode() == nullptr;
    if (alone) {
        // A line without links that is not the head belongs to no list of this world, so it is
        // refused.
        if (lineList != line) return false;
        lineList = nullptr;
    } else {
        // The removal below is called through the head, so the head must be a node that survives
        // it. In a list A, B, C, deleting A makes B the head, while deleting C makes A the head.
        CLine* node = lineList->GetFirst();
        while (node != nullptr && node == line) node = node->GetNextNode();
        if (node == nullptr) return false;
        lineList = node;
        // Refuses a line of another list before anyone is told of a deletion.
        if (!lineList->HasNode(line)) return false;
    }
    // From here the deletion is certain. The notice and the clearing of road and camera pointers
    // come before the memory is freed, while the line can still be compared and read.
    NotifyElementDeleted(line, EElementKind::Line);
    if (roadList != nullptr) {
        for (CRoad* road = roadList->GetFirst(); road != nullptr; road = road->GetNext()) {
            if (road->m_centreLine == line) road->m_centreLine = nullptr;
            if (road->m_sideLine1 == line) road->m_sideLine1 = nullptr;
            if (road->m_sideLine2 == line) road->m_sideLine2 = nullptr;
        }
    }
    if (sceneCameraList != nullptr) {
        for (CSceneCamera* camera = sceneCameraList->GetFirst(); camera != nullptr; camera = camera->GetNextNode()) {
            if (camera->GetMovingLine() == line) camera->SetMovingLine(nullptr);
        }
    }
    // The head was already nulled for a lone line, so it is deleted directly and not through the
    // list.
    if (alone) {
        delete line;
    } else {
        lineList->DeleteLine(line);
    }
    return true;
}

void CWorld::DeleteAllLines() {
    if (lineList == nullptr) return;
    // DeleteLine moves the head to a survivor, so lineList is read again for each index; going
    // down keeps the lower positions valid.
    for (int i = lineList->CalcLineNum() - 1; i >= 0 && lineList != nullptr; --i) DeleteLine(lineList->GetLine(i));
    lineList = nullptr;
}

void CWorld::UnselectAllLines() {
    if (lineList == nullptr) return;
    for (CLine* line = lineList->GetFirst(); line != nullptr; line = line->GetNextNode()) {
        line->selected = 0;
        line->SelectAllPoints(0);
    }
}
