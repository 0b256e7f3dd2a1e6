// Keys typed into a docked panel's list or field, with the editor's key
// handling in place (the program's application object and its key filter):
// the moves the list makes are its alone and move no camera; the keys the
// focused control has no use for still reach the views.
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"
#include "WJEdit2/Panels/CDlgPlateau.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/AppIdleFrameTest.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A shipped set file with its "name" line giving another name.
std::string SetFileNamed(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::stringstream text;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("name", 0) == 0) line = line.substr(0, line.find_first_of(",=") + 1) + " " + name;
        text << line << "\n";
    }
    return text.str();
}

// Where the camera of the active view stands and looks.
std::vector<float> CameraPlace(const CCamera& camera) {
    std::vector<float> place{camera.position.x, camera.position.y, camera.position.z};
    place.insert(place.end(), camera.orientation.m, camera.orientation.m + 16);
    return place;
}

// The editor on a start folder whose tool folders hold three texture sets
// of each kind the panels list (made from the shipped ones), so that every
// list has rows to move over.
class DockedPanelKeysTest : public AppIdleFrameTest {
protected:
    DockedPanelKeysTest() { m_frameSize = wxSize(1280, 1000); }
    void SetUp() override {
        m_savedStart = StartDirectory;
        const std::string bin = WJ_BIN_DIR;
        std::filesystem::create_directory_symlink(bin + "/res", m_start.File("res"));
        const char* names[] = {"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_TRUE(m_start.Write("QuickTools/set" + n + ".mtr", SetFileNamed(bin + "/QuickTools/plateau.mtr", names[i])));
            ASSERT_TRUE(m_start.Write("RoadTools/set" + n + ".rd", SetFileNamed(bin + "/RoadTools/dirt.rd", names[i])));
            ASSERT_TRUE(m_start.Write("Materials/set" + n + ".mat", SetFileNamed(bin + "/Materials/meadow.mat", names[i])));
        }
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        AppIdleFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(PumpUntil([&] { return App().m_pActiveDoc == m_doc; }));
        ASSERT_EQ(m_doc->m_nActiveViewport, 5);
    }
    void TearDown() override {
        AppIdleFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // The focus given to the control as a click on it gives it (a panel
    // taller than the Dialogs Panel may hold it out of sight: the keys, not
    // the reach, are the point); true when the toolkit moved it there.
    static bool Focus(wxWindow& control) {
        control.SetFocus();
        return PumpUntil([&] { return wxWindow::FindFocus() == &control; });
    }

    CCamera& Camera() const { return *m_doc->GetCamera(m_doc->m_nActiveViewport); }

    // The list's moves typed with the real keyboard, from its first row: each
    // moves the list's choice and leaves the camera where it was; then Left,
    // which the list has no use for, turns the camera. A list greyed or
    // empty while its tool rests (filled and usable only in a run, or with
    // an object picked) is made usable first, with rows of names: which keys
    // the list keeps, not when it may be used, is the point.
    void ExpectMovesStayInTheList(wxListBox& list) {
        list.Enable();
        if (list.IsEmpty()) list.Append(std::vector<wxString>{"First", "Second", "Third"});
        ASSERT_GE(list.GetCount(), 3u);
        list.SetSelection(0);
        ASSERT_TRUE(Focus(list));
        const std::vector<float> start = CameraPlace(Camera());
        const int last = static_cast<int>(list.GetCount()) - 1;
        const struct {
            const char* name;
            int key;
            int row;
        } moves[] = {{"End", WXK_END, last}, {"Home", WXK_HOME, 0},           {"Down", WXK_DOWN, 1},
                     {"Up", WXK_UP, 0},      {"Page Down", WXK_PAGEDOWN, last}, {"Page Up", WXK_PAGEUP, 0}};
        for (const auto& move : moves) {
            SCOPED_TRACE(move.name);
            m_sim.Char(move.key);
            EXPECT_TRUE(PumpUntil([&] { return list.GetSelection() == move.row; }))
                << "the list's choice is " << list.GetSelection();
            PumpPending();
            EXPECT_EQ(CameraPlace(Camera()), start) << "the camera moved";
            ASSERT_EQ(wxWindow::FindFocus(), &list);
        }
        m_sim.Char(WXK_LEFT);
        EXPECT_TRUE(PumpUntil([&] { return CameraPlace(Camera()) != start; })) << "Left in the list turned no camera";
        EXPECT_EQ(list.GetSelection(), 0);
    }

    TempDir m_start;
    std::string m_savedStart;
    wxUIActionSimulator m_sim;
};

}  // namespace

// Typed with the focus in the view, the keys move its camera: what the
// panels' lists must not do.
TEST_F(DockedPanelKeysTest, HomeInTheViewLiftsItsCamera) {
    ASSERT_TRUE(Focus(*m_view->GetCanvas()));
    const std::vector<float> start = CameraPlace(Camera());
    m_sim.Char(WXK_HOME);
    EXPECT_TRUE(PumpUntil([&] { return CameraPlace(Camera()) != start; }));
}

// Every docked panel with a list of rows to choose from, its list's moves.
TEST_F(DockedPanelKeysTest, EveryDockedPanelsListKeepsItsMoves) {
    const struct {
        const char* name;
        int tool;
        int list;
    } panels[] = {
        {"Mountain", 13, 1113},
        {"Dam Road", 16, 1113},
        {"Road", 17, 1269},
        {"Texture Brush", 40, CDlgAdditionalEditTextureBrush::kMaterialList},
        {"Join Vertex Set", 39, CDlgObjectJoinVertexSet::kSetList},
    };
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        container->ShowPanel(panel.tool, 1);
        wxWindow* window = container->GetPanelWindow(panel.tool);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
        auto* list = dynamic_cast<wxListBox*>(window->FindWindow(panel.list));
        ASSERT_NE(list, nullptr);
        ExpectMovesStayInTheList(*list);
        container->HideAllPanelsExcept(0);
    }
}

// The Plateau panel, docked in the Dialogs Panel, the same.
TEST_F(DockedPanelKeysTest, ThePlateauPanelsListKeepsItsMoves) {
    m_frame->GetToolPanelContainer()->HideAllPanelsExcept(0);
    wxWindow* area = m_frame->FindWindow(IDC_PANEL_AREA);
    ASSERT_NE(area, nullptr);
    auto* plateau = new CDlgPlateau(area);
    plateau->SetDocument(m_doc);
    plateau->Show();
    auto* list = dynamic_cast<wxListBox*>(plateau->FindWindow(1113));
    ASSERT_NE(list, nullptr);
    ExpectMovesStayInTheList(*list);
    plateau->Destroy();
}

// A docked panel's number field keeps Home and End for its caret.
TEST_F(DockedPanelKeysTest, ADockedPanelsFieldKeepsItsCaretKeys) {
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    container->ShowPanel(13, 1);
    wxWindow* window = container->GetPanelWindow(13);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    // Its first shown number field.
    ui::NumberField* field = nullptr;
    std::vector<wxWindow*> open{window};
    while (!open.empty() && field == nullptr) {
        wxWindow* w = open.front();
        open.erase(open.begin());
        for (wxWindow* child : w->GetChildren()) {
            if (auto* number = dynamic_cast<ui::NumberField*>(child); number != nullptr && number->IsShownOnScreen())
                field = field != nullptr ? field : number;
            open.push_back(child);
        }
    }
    ASSERT_NE(field, nullptr);
    // Made usable (it is greyed while the tool rests), with a text to move over.
    field->Enable();
    field->ChangeValue("12.5");
    ASSERT_TRUE(Focus(*field));
    const long length = field->GetLastPosition();
    ASSERT_GT(length, 1);
    const std::vector<float> start = CameraPlace(Camera());
    m_sim.Char(WXK_END);
    EXPECT_TRUE(PumpUntil([&] { return field->GetInsertionPoint() == length; }));
    m_sim.Char(WXK_HOME);
    EXPECT_TRUE(PumpUntil([&] { return field->GetInsertionPoint() == 0; }));
    PumpPending();
    EXPECT_EQ(CameraPlace(Camera()), start) << "the camera moved";
}

// Each kind of control the docked panels hold, given the focus as a click
// gives it, with each key a user presses on it: a key the control
// or its panel acts on (a choice, a value, a focus move, the Dialogs Panel's
// scroll) does that and moves no camera; a key it does nothing with (the
// camera keys' letters and digits on every kind but a field) reaches the
// views and changes nothing in the panel. One key, one effect.
TEST_F(DockedPanelKeysTest, EachKindOfControlInADockedPanelGivesAKeyOneEffect) {
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    wxWindow* area = m_frame->FindWindow(IDC_PANEL_AREA);
    ASSERT_NE(area, nullptr);
    const struct {
        const char* kind;
        int tool;
        int control;
    } controls[] = {
        {"list box (Mountain's sets)", 13, 1113},
        {"radio button (Selection Brush's \"Polygon Level\")", 41, 1054},
        {"check box (Selection Brush's \"Landscape\")", 41, 1475},
        {"slider (Selection Brush's radius)", 41, 1230},
        {"choice (Polygon's current texture)", 3, 1050},
        {"button (Polygon's \">>\")", 3, 1071},
        {"radio button (Polygon's \"Transp Mask\")", 3, 1054},
    };
    // The letters and digits first: a page key's scroll of the Dialogs
    // Panel goes on for a few frames after the key. Off the list only the
    // keys whose effect does not hang on where the Dialogs Panel is
    // scrolled to (Home at its top scrolls nothing).
    const struct {
        const char* name;
        int code;
        bool views;     // a key every kind above does nothing with
        bool listOnly;  // tried on the list alone (see the end of the test)
    } keys[] = {
        {"W", 'W', true, false}, {"S", 'S', true, false}, {"A", 'A', true, false}, {"D", 'D', true, false},
        {"Q", 'Q', true, false}, {"E", 'E', true, false}, {"1", '1', true, false}, {"6", '6', true, false},
        {"Down", WXK_DOWN, false, false}, {"Up", WXK_UP, false, false}, {"Home", WXK_HOME, false, true},
        {"End", WXK_END, false, true}, {"Right", WXK_RIGHT, true, true}, {"Left", WXK_LEFT, true, true},
        {"Page Up", WXK_PAGEUP, false, true}, {"Page Down", WXK_PAGEDOWN, false, true},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.kind);
        container->ShowPanel(c.tool, 1);
        wxWindow* panel = container->GetPanelWindow(c.tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        wxWindow* control = panel->FindWindow(c.control);
        ASSERT_NE(control, nullptr);
        // Usable, as in a run, with rows and values in the middle of their
        // range, so that each move has somewhere to go.
        for (wxWindow* sibling : control->GetParent()->GetChildren()) sibling->Enable();
        if (auto* list = dynamic_cast<wxControlWithItems*>(control)) {
            if (list->IsEmpty()) list->Append(std::vector<wxString>{"First", "Second", "Third", "Fourth", "Fifth"});
        }
        // Everything the key may change on the panel's side, read back.
        auto panelState = [&] {
            std::ostringstream state;
            state << wxWindow::FindFocus() << " " << area->GetScrollPos(wxVERTICAL);
            for (wxWindow* sibling : control->GetParent()->GetChildren()) {
                if (auto* radio = dynamic_cast<wxRadioButton*>(sibling)) state << " " << radio->GetValue();
                if (auto* check = dynamic_cast<wxCheckBox*>(sibling)) state << " " << check->GetValue();
                if (auto* slider = dynamic_cast<wxSlider*>(sibling)) state << " " << slider->GetValue();
                if (auto* rows = dynamic_cast<wxControlWithItems*>(sibling)) state << " " << rows->GetSelection();
            }
            return state.str();
        };
        for (const auto& key : keys) {
            if (key.listOnly && dynamic_cast<wxListBox*>(control) == nullptr) continue;
            SCOPED_TRACE(key.name);
            if (auto* rows = dynamic_cast<wxControlWithItems*>(control)) rows->SetSelection(2);
            if (auto* slider = dynamic_cast<wxSlider*>(control)) slider->SetValue(50);
            if (auto* radio = dynamic_cast<wxRadioButton*>(control)) radio->SetValue(true);
            ASSERT_TRUE(Focus(*control));
            // A list's keys move from the row the user last moved to.
            if (auto* list = dynamic_cast<wxListBox*>(control)) {
                for (int move : {WXK_HOME, WXK_DOWN, WXK_DOWN}) m_sim.Char(move);
                ASSERT_TRUE(PumpUntil([&] { return list->GetSelection() == 2; }));
            }
            PumpPending();
            const std::string before = panelState();
            const std::vector<float> camera = CameraPlace(Camera());
            m_sim.Char(key.code);
            ASSERT_TRUE(PumpUntil([&] { return panelState() != before || CameraPlace(Camera()) != camera; }))
                << "the key did nothing";
            PumpPending();
            const bool panelActed = panelState() != before, viewsActed = CameraPlace(Camera()) != camera;
            EXPECT_NE(panelActed, viewsActed) << before << " -> " << panelState() << " the panel " << (panelActed ? "acted" : "did nothing") << ", the views "
                                              << (viewsActed ? "acted" : "did nothing");
            if (key.views) EXPECT_TRUE(viewsActed) << "a key the control does nothing with stopped there";
        }
        container->HideAllPanelsExcept(0);
    }
}

// The moves a user makes on a focused radio button of a docked panel, and
// on the focused Tools Panel's tab row: the choice or the page moves and
// the camera stays where it was; a camera key typed on the tab row moves the
// camera and leaves the page as it was (on a radio button: the test above).
TEST_F(DockedPanelKeysTest, ARadioGroupsAndTheTabRowsMovesAreTheirsAlone) {
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    const struct {
        const char* name;
        int tool;
        int radio;
        int key;
    } moves[] = {
        {"Selection Brush's \"Polygon Level\", Down", 41, 1054, WXK_DOWN},
        {"Texture Brush's \"64x64\", Up", 40, 1057, WXK_UP},
        {"Join Vertex Set's \"src\", Right", 39, 1053, WXK_RIGHT},
        {"Polygon's \"Transp Mask\", Down", 3, 1054, WXK_DOWN},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        container->ShowPanel(move.tool, 1);
        wxWindow* panel = container->GetPanelWindow(move.tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        auto* radio = dynamic_cast<wxRadioButton*>(panel->FindWindow(move.radio));
        ASSERT_NE(radio, nullptr);
        for (wxWindow* sibling : radio->GetParent()->GetChildren()) sibling->Enable();
        radio->SetValue(true);
        ASSERT_TRUE(Focus(*radio));
        PumpPending();
        const std::vector<float> camera = CameraPlace(Camera());
        m_sim.Char(move.key);
        ASSERT_TRUE(PumpUntil([&] { return !radio->GetValue(); })) << "the choice stayed";
        wxRadioButton* chosen = nullptr;
        for (wxWindow* sibling : radio->GetParent()->GetChildren())
            if (auto* each = dynamic_cast<wxRadioButton*>(sibling); each != nullptr && each->GetValue()) chosen = each;
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->GetValue());
        PumpPending();
        EXPECT_EQ(CameraPlace(Camera()), camera) << "the camera moved too";
        container->HideAllPanelsExcept(0);
    }

    CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
    ASSERT_NE(tabs, nullptr);
    tabs->SetSelection(2);
    ASSERT_TRUE(Focus(*tabs));
    PumpPending();
    const struct {
        const char* name;
        int key;
        int page;  // the page it shows after
    } pages[] = {{"Right", WXK_RIGHT, 3}, {"Left", WXK_LEFT, 2}, {"Home", WXK_HOME, 0}, {"End", WXK_END, 6}};
    for (const auto& key : pages) {
        SCOPED_TRACE(key.name);
        const std::vector<float> camera = CameraPlace(Camera());
        m_sim.Char(key.key);
        ASSERT_TRUE(PumpUntil([&] { return tabs->GetSelection() == key.page; })) << tabs->GetSelection();
        PumpPending();
        EXPECT_EQ(CameraPlace(Camera()), camera) << "the camera moved too";
    }
    const std::vector<float> camera = CameraPlace(Camera());
    m_sim.Char('W');
    EXPECT_TRUE(PumpUntil([&] { return CameraPlace(Camera()) != camera; })) << "W moved no camera";
    EXPECT_EQ(tabs->GetSelection(), 6);
}
