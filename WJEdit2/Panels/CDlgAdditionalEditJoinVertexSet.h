// The join vertex set panel of the Additional Edit tools (tool 43): a panel
// with its group box and no controls, which no button shows. It keeps the
// five standard button words and the run state of a panel and answers the
// tool-panel protocol, but does nothing in the views.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <array>
#include <cstdint>

class CDlgAdditionalEditJoinVertexSet : public CToolPanel {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgAdditionalEditJoinVertexSet(wxWindow* pParent);

    // 1 the words 0, 2, 2, 0, 0; 2 and 3 the tool mode 1, then as 1; 4 every
    // word disabled, run state 1 and the document forgotten.
    void SetToolState(int state) override;
    // The words of start, apply, cancel, configurations and quick help.
    const std::array<std::int32_t, 5>& GetStateWords() const { return m_nStates; }

    static DragOffset s_dragOffset;

private:
    std::array<std::int32_t, 5> m_nStates = {2, 2, 2, 2, 2};
};
