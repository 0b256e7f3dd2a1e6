// The texture-coordinate generator window as the main frame makes it: its
// engine flags, the projection placed and turned from the views, apply,
// cancel and close, and its place among the docked panels.
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"

#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <wx/listbox.h>

namespace {

using Gen = CDlgGenerateTextureCoordinate;

// The fixture of the docked panels, for its shown frame and scenes; the
// window is the main frame's own.
class GeneratorWindowTest : public ToolPanelTest<Gen, 65> {
protected:
    // Builds on the docked panel scene, but takes window 65 from the container and selects the
    // object as a whole, since the generator writes to selected items.
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_window = dynamic_cast<Gen*>(m_container->GetPanelWindow(65));
        ASSERT_NE(m_window, nullptr);
        // Two unit quads from x 0 to 2, z 0 to 1 (top view pixels 400..440,
        // 280..300), selected as a whole object.
        m_object = Shown(WithGeometry(*m_engine->world, AddGridObject(*m_engine->world, FlatQuads(2, 1))));
        ASSERT_NE(m_object, nullptr);
        m_object->m_selectedOwn = 1;
        m_object->UpdateSelectionFlag();
    }
    // Hides the base fixture's helper of the same name and looks in the generator window instead.
    // The result is null when the ID is missing or the control has another type.
    template <class T = wxWindow>
    T* Control(int id) const {
        return dynamic_cast<T*>(m_window->GetDlgItem(id));
    }
    // Sends the button event straight to the control, so the handler has finished when this
    // returns. The ID must exist in the window.
    void Click(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(Control(id));
        Control(id)->ProcessWindowEvent(click);
    }
    void ChooseRadio(int id) {
        auto* radio = Control<wxRadioButton>(id);
        ASSERT_NE(radio, nullptr) << id;
        // SetValue sends no event of its own, so one is sent by hand below. The value is set
        // first, because the handler may read the button.
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, id);
        click.SetEventObject(radio);
        radio->ProcessWindowEvent(click);
    }
    // Layer 2 ("ShadowMapTextCoord", chosen at opening) of every corner.
    std::vector<float> Coordinates() const {
        std::vector<float> uv;
        CPolygonsGrid* grid = MainGrid(m_object);
        for (int p = 0; p < grid->GetPolygonNum(); ++p) {
            for (int c = 0; c < 4; ++c) {
                const CTextureVertex* t = grid->GetPolygon(p)->GetTextureVertex(2, static_cast<std::uint8_t>(c));
                // A missing texture vertex gives -99, far outside the mapping's 0 to 1. The list
                // so keeps its length: 2 quads with 4 corners and 2 values make 16 floats.
                uv.push_back(t != nullptr ? t->u : -99.0f);
                uv.push_back(t != nullptr ? t->v : -99.0f);
            }
        }
        return uv;
    }
    // The planar mapping along Y placed from the cursor over the quads.
    void PlacePlanarY() {
        // The planar type comes first, as the axis buttons are enabled for that type alone.
        ChooseRadio(1054);
        ChooseRadio(1058);
        // Pixel 410 of 400 to 440 is x 0.5, and 290 of 280 to 300 is z 0.5, the middle of the
        // first quad.
        ViewMove(0, 410, 290, 0, 0);
    }
    CTexCoordGeneratorTool* Tool() const { return m_engine->texCoordGeneratorTool; }

    Gen* m_window = nullptr;
    CWJObject* m_object = nullptr;
};

TEST_F(GeneratorWindowTest, OpensWithTheShadowMapLayerAndTheEngineFlags) {
    // Read before the window opens, so the 1 found below comes from the opening.
    EXPECT_EQ(m_engine->texCoordCursor, 0);
    m_container->ShowPanel(65, 1);
    EXPECT_TRUE(m_window->IsShown());
    EXPECT_EQ(m_window->m_nWindowState, 2);
    EXPECT_EQ(m_engine->cursorPlaced, 1);
    EXPECT_EQ(m_engine->texCoordCursor, 1);
    EXPECT_EQ(m_container->GetToolMode(), 2);
    EXPECT_EQ(Control<wxListBox>(Gen::IDC_LAYER)->GetCount(), 4u);
    EXPECT_EQ(Control<wxListBox>(Gen::IDC_LAYER)->GetStringSelection(), "ShadowMapTextCoord");
}

TEST_F(GeneratorWindowTest, ApplyWritesThePlanarCoordinatesAndCancelEndsTheEdit) {
    m_container->ShowPanel(65, 1);
    const std::vector<float> before = Coordinates();
    PlacePlanarY();
    ASSERT_EQ(m_engine->texCoordCursor, 1) << "the cursor is over the quads";
    // Clears the document's modified mark, so that finding it set below is the work of the press.
    m_doc->Modify(false);
    ViewPress(win32::MK_LBUTTON, 410, 290);
    // u runs along x over 0..2, v along z over 0..1; corners go (0,0),
    // (1,0), (1,1), (0,1) of each quad.
    const std::vector<float> planar = {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f,
                                       0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 1.0f};
    const std::vector<float> after = Coordinates();
    // Has to be fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(after.size(), planar.size());
    // The mapping spans both quads together, so u is x / 2: the first quad gets 0 to 0.5 and the
    // second 0.5 to 1, while v runs over the full 0 to 1 in both.
    for (std::size_t i = 0; i < planar.size(); ++i) EXPECT_NEAR(after[i], planar[i], 1e-5f) << i;
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(MainGrid(m_object)->GetMode(), 2) << "the selected items keep a backup";

    // Cancel takes every item back to its backup, the coordinates with it,
    // also after a second apply.
    Click(Gen::IDC_APPLY);
    Click(Gen::IDC_CANCEL);
    // Mode 1 on both the grid and its object means the edit is over, where mode 2 meant a backup
    // was held.
    EXPECT_EQ(MainGrid(m_object)->GetMode(), 1);
    EXPECT_EQ(m_object->m_mode, 1);
    // The backup must date from before the first apply. Had the second apply renewed it, the
    // planar values would come back here.
    EXPECT_EQ(Coordinates(), before);
    EXPECT_TRUE(m_window->IsShown()) << "cancel keeps the window";

    // Without a selection the button writes nothing.
    m_engine->world->UnselectAll();
    Click(Gen::IDC_APPLY);
    EXPECT_EQ(Coordinates(), before);
}

TEST_F(GeneratorWindowTest, APressOffTheSurfaceGeneratesNothing) {
    m_container->ShowPanel(65, 1);
    const std::vector<float> before = Coordinates();
    PlacePlanarY();
    // At 20 pixels a unit, pixel 100 is x -15, far off the quads, so the move takes the cursor
    // flag away again.
    ViewMove(0, 100, 100, 0, 0);
    EXPECT_EQ(m_engine->texCoordCursor, 0);
    ViewPress(win32::MK_LBUTTON, 100, 100);
    EXPECT_EQ(Coordinates(), before);
}

TEST_F(GeneratorWindowTest, CloseAndTheCloseBoxKeepTheCoordinatesAndClearTheFlags) {
    // Both ways of closing must end alike, so one body checks them in turn.
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"Close", [&] { Click(Gen::IDC_CLOSE); }},
        {"close box", [&] { m_window->Close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        m_container->ShowPanel(65, 1);
        PlacePlanarY();
        Click(Gen::IDC_APPLY);
        // Taken after the apply and before the close, so it is the state that closing has to keep.
        const std::vector<float> applied = Coordinates();
        way.close();
        EXPECT_FALSE(m_window->IsShown());
        EXPECT_EQ(m_window->m_nWindowState, 1);
        EXPECT_EQ(m_engine->cursorPlaced, 0);
        EXPECT_EQ(m_engine->texCoordCursor, 0);
        // Kept: a cancel afterwards has no backup to go back to.
        m_engine->SwitchAllToMode(3, 0);
        EXPECT_EQ(Coordinates(), applied);
        // The tool belongs to the engine and keeps its type when the window closes, so it is set
        // back before the second way is tried.
        Tool()->coordinateType = CTexCoordGeneratorTool::kCellular;
    }
}

TEST_F(GeneratorWindowTest, TheWheelTurnsTheProjectionAndADoubleClickTurnsItBack) {
    m_container->ShowPanel(65, 1);
    ViewWheel(0, 120, 410, 290);
    EXPECT_FLOAT_EQ(Tool()->planarAngle, 2.5f);
    EXPECT_FLOAT_EQ(Tool()->boxAngle, 2.5f);
    ViewWheel(0, -360, 410, 290);
    // A step of 120 turns by 2.5, so -360 is three steps back: 2.5 - 7.5 = -5. The planar and the
    // box angle turn together, whichever type is chosen.
    EXPECT_FLOAT_EQ(Tool()->planarAngle, -5.0f);
    ViewDoubleClick(win32::MK_LBUTTON, 410, 290);
    EXPECT_EQ(Tool()->planarAngle, 0.0f);
    EXPECT_EQ(Tool()->boxAngle, 0.0f);
}

TEST_F(GeneratorWindowTest, EachTypeEnablesItsOwnControlsAndReachesTheTool) {
    m_container->ShowPanel(65, 1);
    const std::vector<int> planar = {1057, 1058, 1059, 1060};
    const std::vector<int> box = {Gen::IDC_BOX_DEFAULT, Gen::IDC_BOX_BY_NORMAL};
    // A row gives the radio button, the type number the tool must receive, and which group of
    // controls is enabled. No type enables more than one group, and the last enables none of them.
    const struct {
        int radio;
        int type;
        bool offset, planar, box;
    } cases[] = {
        {1053, 0, true, false, false},
        {1054, 1, false, true, false},
        {1055, 2, false, false, true},
        {1056, 3, false, false, false},
    };
    for (const auto& c : cases) {
        ChooseRadio(c.radio);
        EXPECT_EQ(Tool()->coordinateType, c.type) << c.radio;
        EXPECT_EQ(Control(Gen::IDC_OFFSET)->IsEnabled(), c.offset) << c.radio;
        for (int id : planar) EXPECT_EQ(Control(id)->IsEnabled(), c.planar) << c.radio << " " << id;
        for (int id : box) EXPECT_EQ(Control(id)->IsEnabled(), c.box) << c.radio << " " << id;
    }
    // The loop ended on a type that disables this button, but the event goes directly to the
    // control, so its handler still runs and sets the alignment.
    ChooseRadio(Gen::IDC_BOX_BY_NORMAL);
    EXPECT_EQ(Tool()->boxAlignment, 1);
}

TEST_F(GeneratorWindowTest, AVisibleDockedPanelTakesTheViewPress) {
    m_container->ShowPanel(65, 1);
    // The mapping is fully set up before the docked panel appears, so a press that reached the
    // generator would change the coordinates.
    PlacePlanarY();
    const std::vector<float> before = Coordinates();
    m_container->ShowPanel(10, 1);
    ASSERT_TRUE(m_window->IsShown()) << "the window stays open beside another tool";
    m_container->SetToolMode(2);  // the docked tool starts its run
    // Drops the entries made by showing and starting the docked panel, so the log holds just the
    // move and the press that follow.
    m_log.clear();
    ViewMove(0, 410, 290, 0, 0);
    ViewPress(win32::MK_LBUTTON, 410, 290);
    EXPECT_EQ(m_log, (Log{"10:move", "10:press"}));
    EXPECT_EQ(Coordinates(), before);
    EXPECT_EQ(m_engine->texCoordCursor, 1) << "moves reach every visible window";
}

}  // namespace
