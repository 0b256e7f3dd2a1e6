// Every panel that builds an object from a selection or a pick, asked to
// build from an empty base: the build is refused with a message saying what
// to select, and the world's objects, its object numbering and the
// document's modified flag stay as they were. The standard primitives need
// no base: each builds an object with polygons. No row leaves an object
// without polygons in the world.
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgMountain.h"
#include "WJEdit2/Panels/CDlgPanelTool.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Panels/CStandardObjectPanel.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "tests/Panels/PickedLines.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/win32/InputCodes.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The main frame with the real panel of every tool.
class EmptyBasePanelsTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrame());
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        const CToolPanelContainer::Panel real = RealPanel(parent, tool);
        return real.window != nullptr ? real : ToolsPagesTest::MakePanel(parent, tool);
    }
    CToolPanel* Panel(int tool) const { return dynamic_cast<CToolPanel*>(m_container->GetPanelWindow(tool)); }
    // A click on the enabled picture button of the tool's panel, as the button sends it.
    void Press(int tool, int control) {
        CToolPanel* panel = Panel(tool);
        ASSERT_NE(panel, nullptr) << tool;
        ui::BitmapButton* button = panel->GetButton(control);
        ASSERT_NE(button, nullptr) << control;
        ASSERT_TRUE(button->IsEnabled()) << "tool " << tool << ", control " << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // A click in the top view at the ground point (x, z), the engine's
    // picked point on it as the views' own pick leaves it.
    void Click(float x, float z) {
        const wxPoint pixel(static_cast<int>(400.0f + 20.0f * x), static_cast<int>(300.0f - 20.0f * z));
        m_engine->pickedWorldPoint = WorldPoint(x, 0.0f, z);
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    // A flat 8 x 8 grid over (x..x+8, z..z+8), drawn and pickable, nothing selected.
    CWJObject* Terrain(float x, float z) {
        CWJObject* object = AddFlatGridObject(*m_engine->world, 8, x, z, 0.0f);
        object->m_frameVisible = object->m_picked = object->m_secondView = 1;
        object->GetPatch(0)->GetPolygonsGrid()->CalcAverageNormal();
        return object;
    }
    // The objects of the world that hold no polygon.
    std::vector<std::string> ObjectsWithoutPolygons() const {
        std::vector<std::string> empty;
        for (CWJObject* object = m_engine->world->GetWJObjectList(); object != nullptr;
             object = object->GetNextWJObject()) {
            int polygons = 0;
            for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch())
                if (const CPolygonsGrid* grid = patch->GetPolygonsGrid()) polygons += grid->GetPolygonNum();
            if (polygons == 0) empty.emplace_back(object->GetName());
        }
        return empty;
    }
};

class EmptyBaseRowTest;

struct Row {
    const char* what;
    int tool;
    void (*prepare)(EmptyBaseRowTest&);  // the world and the steps before the build; may be null
    void (*build)(EmptyBaseRowTest&);    // the action that asks for the object
    const char* message;                 // null: no box, an object with polygons is built
    const char* caption;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class EmptyBaseRowTest : public EmptyBasePanelsTest, public ::testing::WithParamInterface<Row> {
public:
    // The table: each row is a test of its own.
    static std::vector<Row> Rows() {
        using P = CStandardObjectPanel::Primitive;
        using T = EmptyBaseRowTest;
        return {
            {"mountain, fractal, no polygon selected", 13, [](T& t) { t.MountainContour(); },
             [](T& t) { t.Press(13, CDlgMountain::kFractal); }, CDlgMountain::kNoBaseMessage, "Warning"},
            {"mountain, colour map, no polygon selected", 13, [](T& t) { t.MountainContour(); },
             [](T& t) { t.Press(13, CDlgMountain::kColorMap); }, CDlgMountain::kNoBaseMessage, "Warning"},
            {"water, apply after two points", 12,
             [](T& t) {
                 t.Terrain(-4.0f, -4.0f);
                 t.m_container->ShowPanel(12, 1);
                 t.Press(12, CDlgWater::kStart);
                 t.Click(-2, -2), t.Click(2, -2);
             },
             [](T& t) { t.Press(12, CToolPanel::kApply); }, CDlgWater::kNoBaseMessage, "Warning"},
            {"lathe, start after the picked contour was deleted", 37,
             [](T& t) {
                 CLine* square = AddSquareLine(*t.m_engine->world);
                 t.m_container->ShowPanel(37, 1);
                 t.Press(37, CDlgLathe::kGetContour);
                 t.Click(2, -2);
                 t.m_engine->world->DeleteLine(square);
             },
             [](T& t) { t.Press(37, CDlgLathe::kStart); }, CDlgLathe::kNoBaseMessage, "Warning"},
            {"shift body, create on a two-point line", 38,
             [](T& t) {
                 AddTwoPointLine(*t.m_engine->world);
                 t.m_container->ShowPanel(38, 1);
                 t.Press(38, CDlgShiftBody::kGetFirstContour);
                 t.Click(6.5f, 5);
             },
             [](T& t) { t.Press(38, CDlgShiftBody::kCreate); }, CDlgShiftBody::kNoBaseMessage, "Warning"},
            {"panel, create on a two-point line", 19,
             [](T& t) {
                 AddTwoPointLine(*t.m_engine->world);
                 t.m_container->ShowPanel(19, 1);
                 t.Press(19, CDlgPanelTool::kSelectLine);
                 t.Click(6.5f, 5);
             },
             [](T& t) { t.Press(19, CDlgPanelTool::kCreatePanel); }, CDlgPanelTool::kNoBaseMessage, "Warning"},
            {"fragmentation, create before a square is selected", 6,
             [](T& t) {
                 t.Terrain(0.0f, 0.0f);
                 t.m_container->ShowPanel(6, 1);
                 t.Press(6, CDlgFragmentationSplineSurface::kSelect);
             },
             [](T& t) { t.Press(6, CDlgFragmentationSplineSurface::kCreate); }, "Incorect selection", "Error"},
            {"tunnel, an open first contour on a path through the ground", 14,
             [](T& t) {
                 t.Terrain(0.0f, 0.0f);
                 // The tube of a two-point contour, climbing through the
                 // ground: at one segment across, the clipping by the world
                 // leaves nothing of it.
                 AddWorldLine(*t.m_engine->world, {LinePoint(2, 0, 2), LinePoint(6, 0, 2)});
                 AddWorldLine(*t.m_engine->world, {LinePoint(4, -2, 2), LinePoint(4, 2, 6)});
                 t.m_container->ShowPanel(14, 1);
                 // One segment across, typed in a run of its own (the tunnel
                 // built at its picks, then refused and cancelled): the next
                 // run's first build, at its second pick, takes it.
                 {
                     MessageBoxScript refused;
                     refused.Answer(win32::IDOK);
                     t.Press(14, CDlgTunnel::kFirstContour);
                     t.Click(2.5f, 2);
                     t.Press(14, CDlgTunnel::kPath);
                     t.Click(4, 5);
                     auto* field = dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*t.Panel(14), 1188));
                     ASSERT_NE(field, nullptr);
                     field->ChangeValue("1");
                     ui::CommitField(*field);
                     ASSERT_EQ(refused.Boxes().size(), 1u);
                     t.Press(14, CToolPanel::kCancel);
                 }
                 t.Press(14, CDlgTunnel::kFirstContour);
                 t.Click(2.5f, 2);
                 t.Press(14, CDlgTunnel::kPath);
             },
             // The path picked: the first build.
             [](T& t) { t.Click(4, 5); },
             CDlgTunnel::kClippedAwayMessage, "Warning"},
            {"box", 32, nullptr, [](T& t) { t.StandardStart(32, P::Box); }, nullptr, nullptr},
            {"sphere", 33, nullptr, [](T& t) { t.StandardStart(33, P::Sphere); }, nullptr, nullptr},
            {"cylinder", 34, nullptr, [](T& t) { t.StandardStart(34, P::Cylinder); }, nullptr, nullptr},
            {"cone", 35, nullptr, [](T& t) { t.StandardStart(35, P::Cone); }, nullptr, nullptr},
            {"plane", 36, nullptr, [](T& t) { t.StandardStart(36, P::Plane); }, nullptr, nullptr},
        };
    }
    // The row's words as a test name.
    static std::string NameOf(const ::testing::TestParamInfo<Row>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
            else if (!name.empty() && name.back() != '_') name += '_';
        return name;
    }

protected:
    void MountainContour() {
        Terrain(0.0f, 0.0f);
        m_container->ShowPanel(13, 1);
        Press(13, CDlgMountain::kContour);
        Click(2, 2), Click(6, 2), Click(6, 6), Click(2, 6);
    }
    void StandardStart(int tool, CStandardObjectPanel::Primitive primitive) {
        m_container->ShowPanel(tool, 1);
        Press(tool, CStandardObjectPanel::Row(primitive).start);
    }
};

TEST_P(EmptyBaseRowTest, AnEmptyBaseIsRefusedWithAMessageAndNoObjectWithoutPolygonsIsAdded) {
    const Row& row = GetParam();
    SCOPED_TRACE(row.what);
    if (row.prepare != nullptr) row.prepare(*this);
    if (HasFatalFailure()) return;

    MessageBoxScript boxes;
    if (row.message != nullptr) boxes.Answer(win32::IDOK);
    m_doc->Modify(false);
    const int objects = m_engine->world->GetWJObjectNum();
    const std::uint64_t lastObject = m_engine->world->GetLastWJObjectID();
    row.build(*this);
    if (HasFatalFailure()) return;

    EXPECT_EQ(ObjectsWithoutPolygons(), std::vector<std::string>{});
    if (row.message != nullptr) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.message);
        EXPECT_EQ(boxes.Boxes()[0].caption, row.caption);
        EXPECT_EQ(m_engine->world->GetWJObjectNum(), objects);
        EXPECT_EQ(m_engine->world->GetLastWJObjectID(), lastObject) << "no object was made and deleted again";
        EXPECT_FALSE(m_doc->IsModified());
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(m_engine->world->GetWJObjectNum(), objects + 1);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, EmptyBaseRowTest, ::testing::ValuesIn(EmptyBaseRowTest::Rows()),
                         EmptyBaseRowTest::NameOf);

}  // namespace
