// The document's redraw of all its views, in the single and the split
// layout, and the engine's RedrawDocument through the installed services.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/aui/auibook.h>

#include <functional>
#include <vector>

namespace {

using Views = std::vector<const CWJEditSingleView*>;

class RedrawTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // A second document in its own page, then the first selected again.
        m_other = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(m_other, nullptr);
        m_otherView = static_cast<CWJEditSingleView*>(m_other->GetFirstView());
        ASSERT_TRUE(PumpUntil([&] { return Frames(m_otherView) > 0; }));
        m_frame->GetDocumentNotebook()->SetSelection(0);
        ASSERT_EQ(m_frame->GetActiveDocument(), m_doc);
    }
    // Frames the view began since the calls were last cleared.
    int Frames(const CWJEditSingleView* view) const {
        int frames = 0;
        for (const FakeDriverCall& call : m_fake.CallsOf(&DriverTable::BeginScene))
            if (call.Int(1) == view->Key()) ++frames;
        return frames;
    }
    // Repaints the shown views until one repaint of each makes and resets no
    // device. A view's first paint after a layout switch makes its device and
    // the paint after a size event resets it (the perspective view making the
    // world's resources in a scene of their own); on a loaded machine those
    // paints may come after the driver was quiet for a while.
    bool Settle(const Views& shown) {
        return PumpUntil([&] {
            PumpQuiet();
            m_fake.ClearCalls();
            for (const CWJEditSingleView* view : shown) view->GetCanvas()->Refresh(false);
            const bool drawn = PumpUntil([&] {
                for (const CWJEditSingleView* view : shown)
                    if (Frames(view) == 0) return false;
                return true;
            });
            PumpQuiet();
            return drawn && m_fake.CallsOf(&DriverTable::CreateView).empty() &&
                   m_fake.CallsOf(&DriverTable::ResetView).empty();
        });
    }
    // After the views settled: the redraw; once each shown view drew, the
    // frames of every view, shown or not.
    std::vector<int> FramesAfter(const std::function<void()>& redraw, const Views& shown, const Views& all) {
        EXPECT_TRUE(Settle(shown)) << "the shown views never settled";
        m_fake.ClearCalls();
        redraw();
        PumpUntil([&] {
            for (const CWJEditSingleView* view : shown)
                if (Frames(view) == 0) return false;
            return true;
        });
        PumpQuiet();
        std::vector<int> frames;
        for (const CWJEditSingleView* view : all) frames.push_back(Frames(view));
        return frames;
    }
    Views AllViews() const {
        Views views{m_view};
        for (const CWJEditView* view : m_doc->m_pSplitViews)
            if (view != nullptr) views.push_back(view);
        views.push_back(m_otherView);
        return views;
    }

    CWJEditDoc* m_other = nullptr;
    CWJEditSingleView* m_otherView = nullptr;
};

}  // namespace

TEST_F(RedrawTest, EveryShownViewOfTheDocumentDrawsOnceAndNoOtherView) {
    // Single layout: the single view; the other document's view is hidden.
    const auto invalidate = [&] { m_doc->InvalidateAllViews(); };
    EXPECT_EQ(FramesAfter(invalidate, {m_view}, AllViews()), (std::vector<int>{1, 0}));

    // Split layout: the four panes, not the hidden single view.
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    ASSERT_EQ(m_doc->m_nLayout, 1);
    const Views panes(m_doc->m_pSplitViews, m_doc->m_pSplitViews + 4);
    EXPECT_EQ(FramesAfter(invalidate, panes, AllViews()), (std::vector<int>{0, 1, 1, 1, 1, 0}));

    // Back to the single view: the panes are hidden now.
    wxCommandEvent single(wxEVT_MENU, ID_SINGLE_VIEW);
    m_frame->ProcessWindowEvent(single);
    ASSERT_EQ(m_doc->m_nLayout, 2);
    EXPECT_EQ(FramesAfter(invalidate, {m_view}, AllViews()), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

TEST_F(RedrawTest, RedrawDocumentRedrawsTheActiveDocumentsViewsOnly) {
    const auto redraw = [] { RedrawDocument(); };
    EXPECT_EQ(FramesAfter(redraw, {m_view}, AllViews()), (std::vector<int>{1, 0}));
    m_frame->GetDocumentNotebook()->SetSelection(1);
    ASSERT_EQ(m_frame->GetActiveDocument(), m_other);
    EXPECT_EQ(FramesAfter(redraw, {m_otherView}, AllViews()), (std::vector<int>{0, 1}));

    // Without a document: nothing, and no failure.
    m_manager->CloseDocuments(true);
    ASSERT_EQ(m_frame->GetActiveDocument(), nullptr);
    m_fake.ClearCalls();
    RedrawDocument();
    PumpQuiet();
    EXPECT_TRUE(m_fake.CallsOf(&DriverTable::BeginScene).empty());
}
