// The document's redraw of all its views, in the single and the split
// layout, the engine's RedrawDocument through the installed services, and
// the four panes' pictures after the user's changes to the world.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/NotebookTabClick.h"

#include <wx/aui/auibook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <string>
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

namespace {

// The split layout with time standing still: a pane that drew a frame
// lately draws the next only when told the world changed, never because
// the clock moved on while the test ran.
class ChangeRedrawTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::DrawTexturedQuad2D);
        win32::SetClockForTests(StandingClock);
        wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
        m_frame->ProcessWindowEvent(split);
        ASSERT_EQ(m_doc->m_nLayout, 1);
        for (const CWJEditView* pane : m_doc->m_pSplitViews) ASSERT_NE(pane, nullptr);
        // Each pane's first frame, drawn whole.
        ASSERT_TRUE(PumpUntil([&] { return LastDrawnFrames().size() == 4; }));
        PumpQuiet();
        m_pictures = LastDrawnFrames();
    }
    void TearDown() override {
        // Closing asks nothing.
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    static std::uint32_t StandingClock() { return 500000; }

    CWorld& World() const { return *m_doc->m_pEngine->world; }
    // A menu command as the menu sends it.
    void Menu(int command) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, command));
        PumpPending();
    }

    std::map<int, std::vector<std::string>> m_pictures;
};

}  // namespace

TEST_F(ChangeRedrawTest, EveryPanesPictureFollowsEachChangeWithoutAPointerMove) {
    // A selected scene camera beside the perspective pane's eye, its sphere
    // shown in every pane, and its window open as "Properties" opens it.
    CSceneCamera* scene = World().CreateNewSceneCamera();
    ASSERT_NE(scene, nullptr);
    scene->m_selected = 1;
    scene->SetPosition(WorldPoint(5.0f, 0.0f, 5.0f));
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    auto* window = dynamic_cast<CDlgSceneCamera*>(container->GetPanelWindow(66));
    ASSERT_NE(window, nullptr);
    window->SetDocument(m_doc);
    window->SetSceneCamera(scene);
    container->ShowPanel(66, 1);
    m_doc->RedrawAllViewsNow();
    PumpQuiet();
    m_pictures = LastDrawnFrames();
    ASSERT_EQ(m_pictures.size(), 4u);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Lights > Add Light", [&] { Menu(ID_LIGHTS_ADD_LIGHT); }},
        {"Camera > Update Replay Camera By Viewport", [&] { Menu(ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT); }},
        {"the scene camera's radius typed", [&] {
             auto* field = dynamic_cast<wxTextCtrl*>(window->GetDlgItem(CDlgSceneCamera::IDC_ACTION_RADIUS));
             ASSERT_NE(field, nullptr);
             field->ChangeValue("37.5");
             ui::CommitField(*field);
         }},
    };
    for (const Case& c : cases) {
        m_fake.ClearCalls();
        c.change();
        PumpQuiet();
        const auto now = LastDrawnFrames();
        for (int pane = 1; pane <= 4; ++pane) {
            ASSERT_EQ(now.count(pane), 1u) << c.what << ": pane " << pane << " kept its old picture";
            EXPECT_NE(now.at(pane), m_pictures.at(pane)) << c.what << ": pane " << pane;
            m_pictures[pane] = now.at(pane);
        }
    }
}

// The Object Properties dialog of the one selected object, opened as its
// context-menu item opens it: each change the user makes in it with the
// pointer is drawn by every pane at once, while the dialog is still open.
TEST_F(ChangeRedrawTest, AnObjectPropertiesChangeShowsInEveryPaneWhileTheDialogIsOpen) {
    // An object with physics active shows its physics shape.
    m_fake.Expect(&DriverTable::DrawLine3DPoints);
    CWJObject* object = AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    object->m_selectedOwn = 1;
    World().UpdateSelectionFlags();
    m_doc->RedrawAllViewsNow();
    PumpQuiet();

    // A control of a page, clicked where it shows.
    struct Case {
        const char* what;
        int tab;
        int control;
    };
    const Case cases[] = {
        {"Common: Type \"Road\"", CDlgObjectProperties::kCommonTab, 1054},
        {"Common: Graphic flags \"Imposters\"", CDlgObjectProperties::kCommonTab, 1439},
        {"Physic: \"Active\"", CDlgObjectProperties::kPhysicTab, 1471},
    };
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<CDlgObjectProperties&>(shown);
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        // A failed step ends its case; the dialog is closed whatever happens.
        const auto change = [&](const Case& c) {
            SCOPED_TRACE(c.what);
            if (dialog.GetCurrentPage() != c.tab) {
                ASSERT_TRUE(ClickNotebookTab(dialog.GetTabControl(), c.tab));
                ASSERT_TRUE(PumpUntil([&] { return dialog.GetCurrentPage() == c.tab; }));
            }
            wxWindow* control = dialog.GetPageOfTab(c.tab)->GetDlgItem(c.control);
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return control->IsShownOnScreen() && control->IsEnabled(); }));
            PumpQuiet();
            m_fake.ClearCalls();
            const bool modified = m_doc->IsModified();
            m_doc->Modify(false);
            wxUIActionSimulator mouse;
            mouse.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
            PumpUntil([&] { return wxGetMousePosition() == control->GetScreenRect().GetPosition() + control->GetSize() / 2; });
            mouse.MouseClick();
            ASSERT_TRUE(PumpUntil([&] { return m_doc->IsModified(); })) << "the click changed nothing";
            m_doc->Modify(modified || m_doc->IsModified());
            // Each pane draws a whole frame of the object as it now is.
            std::map<int, std::vector<std::string>> drawn;
            EXPECT_TRUE(PumpUntil([&] {
                drawn = LastDrawnFrames();
                return drawn.size() == 4;
            })) << drawn.size() << " of the 4 panes drew the change";
        };
        for (const Case& c : cases) change(c);
        dialog.EndModal(wxID_CANCEL);
    });
    Menu(ID_CONTEXT_PROPERTIES);
    EXPECT_EQ(modal.Pending(), 0u);
}
