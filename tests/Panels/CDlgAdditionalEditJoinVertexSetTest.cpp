// The join vertex set panel of the Additional Edit tools: only its group box,
// and the button words, run state, tool mode and document each tool state
// leaves.
#include "WJEdit2/Panels/CDlgAdditionalEditJoinVertexSet.h"

#include "tests/Panels/ToolPanelFixture.h"

#include <array>

namespace {

class AdditionalJoinVertexSetTest : public ToolPanelTest<CDlgAdditionalEditJoinVertexSet, 43> {};

using JoinWords = std::array<std::int32_t, 5>;

TEST_F(AdditionalJoinVertexSetTest, DialogTwoHundredWithItsGroupBoxOnly) {
    EXPECT_EQ(m_panel->GetDialogId(), 200);
    EXPECT_EQ(GroupBoxes(), std::vector<std::string>{"Join Vertex Set"});
    EXPECT_EQ(m_panel->GetStateWords(), (JoinWords{2, 2, 2, 2, 2}));
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->m_pContainer, m_container);
    EXPECT_EQ(m_panel->m_pDoc, m_doc.get()) << "handed the document like the others";
}

TEST_F(AdditionalJoinVertexSetTest, ToolStates) {
    struct Row {
        int state;
        JoinWords words;
        int toolMode;
        bool keepsDocument;
    };
    // Each row starts with a running tool mode and the document held.
    const Row rows[] = {
        {1, {0, 2, 2, 0, 0}, 2, true},
        {2, {0, 2, 2, 0, 0}, 1, true},
        {3, {0, 2, 2, 0, 0}, 1, true},
        {4, {2, 2, 2, 2, 2}, 2, false},
        {7, {2, 2, 2, 2, 2}, 2, true},  // anything else changes nothing
    };
    for (const Row& row : rows) {
        m_panel->SetDocument(m_doc.get());
        m_container->SetToolMode(2);
        m_panel->SetToolState(row.state);
        EXPECT_EQ(m_panel->GetStateWords(), row.words) << "state " << row.state;
        EXPECT_EQ(m_panel->GetRunState(), 1) << "state " << row.state;
        EXPECT_EQ(m_container->GetToolMode(), row.toolMode) << "state " << row.state;
        EXPECT_EQ(m_panel->m_pDoc, row.keepsDocument ? m_doc.get() : nullptr) << "state " << row.state;
    }
}

}  // namespace
