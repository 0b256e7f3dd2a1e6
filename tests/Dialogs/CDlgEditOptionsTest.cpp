// The edit options on the main frame: the document's options shown, every
// click written into the document, the engine and the options file, the
// "World" box and its three kinds, and the place at the cursor.
#include "WJEdit2/Dialogs/CDlgEditOptions.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/display.h>

#include <functional>
#include <string>

namespace {

// Runs the edit options dialog on a frame with a fake driver and checks that a click takes effect
// at once, before "Ok" is pressed. The tests set options in m_doc, open the dialog through Run,
// click controls inside the modal loop and compare up to four places: the document member, the
// engine's copy, the setting read back by name and the text of the options file. Run also takes
// the cursor position, from which the dialog works out its place on the screen.
class EditOptionsTest : public FakeDriverFrameTest {
protected:
    // Runs the dialog at the cursor with the script inside; it ends with "Ok".
    void Run(const wxPoint& cursor, const std::function<void(wxDialog&)>& script) {
        CDlgEditOptions dialog(cursor, m_doc);
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog& d) {
            script(d);
            Click(d.FindWindow(wxID_OK));
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    // The "<missing>" text keeps a setting that cannot be read apart from one stored as an empty
    // string.
    static std::string Stored(const char* name) {
        char buffer[260] = {};
        return CMainFrame::ReadSettingString(name, buffer) ? buffer : "<missing>";
    }
    // Reads the file from disk, so a match shows that the value was written out and is not merely
    // held in memory.
    static std::string StoreFile() { return TempDir::Read(ui::OptionsStore::FilePath()); }
};

TEST_F(EditOptionsTest, PolygonModeRadiosAndWireFrameBit) {
    // Bit 2 selects the "flat" radio and bit 16 ticks the separate wire frame box. The value is
    // set before Run because the dialog takes its first state from the document.
    m_doc->m_nPolygonModeRedering = 2 + 16;
    Run({400, 400}, [&](wxDialog& d) {
        struct Row {
            int id;
            bool checked;
        };
        // Only the flat radio may be on: bit 16 belongs to the check box and must not select the
        // wire frame radio.
        for (const Row& row : {Row{CDlgEditOptions::IDC_MODE_NONE, false}, Row{CDlgEditOptions::IDC_MODE_FLAT, true},
                               Row{CDlgEditOptions::IDC_MODE_TEXTURING, false},
                               Row{CDlgEditOptions::IDC_MODE_WIREFRAME, false}})
            EXPECT_EQ(dynamic_cast<wxRadioButton*>(d.FindWindow(row.id))->GetValue(), row.checked) << row.id;
        EXPECT_TRUE(IsTicked(d.FindWindow(CDlgEditOptions::IDC_WIRE_FRAME_ADDED)));
        ChooseRadio(d.FindWindow(CDlgEditOptions::IDC_MODE_TEXTURING));
        // Choosing a radio replaces the mode bit and keeps bit 16: 2 + 16 becomes 4 + 16, which is
        // stored as the decimal text "20".
        EXPECT_EQ(m_doc->m_nPolygonModeRedering, 4 + 16);
        EXPECT_EQ(m_doc->m_pEngine->polygonMode, 4 + 16);
        EXPECT_EQ(Stored("PolygonModeRedering"), "20");
        EXPECT_NE(StoreFile().find("PolygonModeRedering=20"), std::string::npos);
        Tick(d.FindWindow(CDlgEditOptions::IDC_WIRE_FRAME_ADDED), false);
        // Unticking the box removes bit 16 alone, 20 - 16 = 4, and the chosen radio's bit stays.
        EXPECT_EQ(m_doc->m_nPolygonModeRedering, 4);
    });
    // Bits 8 and 4 together: the lowest chooses; none set: "None".
    struct Row {
        std::uint8_t mode;
        int radio;
    };
    // Bit 16 has no radio of its own, so 16 alone shows "None" just as 0 does.
    for (const Row& row : {Row{8 + 4, CDlgEditOptions::IDC_MODE_TEXTURING}, Row{0, CDlgEditOptions::IDC_MODE_NONE},
                           Row{16, CDlgEditOptions::IDC_MODE_NONE}}) {
        m_doc->m_nPolygonModeRedering = row.mode;
        Run({400, 400}, [&](wxDialog& d) {
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(d.FindWindow(row.radio))->GetValue()) << int{row.mode};
        });
    }
}

TEST_F(EditOptionsTest, EachCheckWritesDocumentEngineAndFile) {
    struct Row {
        int id;
        const char* name;
        // Functions and not plain values, so that each call reads the current state after the
        // tick.
        std::function<int()> document;
        std::function<int()> engine;
    };
    CWJEditDoc& doc = *m_doc;
    CEngine& engine = *m_doc->m_pEngine;
    // Each row ties a check box to its setting name, document member and engine field. The names
    // differ between these places: VisibleLine, for instance, lands in displayClasses[3].visible.
    const Row rows[] = {
        {CDlgEditOptions::IDC_VISIBLE_LINES, "VisibleLine", [&] { return doc.m_nVisibleLine; },
         [&] { return engine.displayClasses[3].visible; }},
        {CDlgEditOptions::IDC_OPERATION_SPLINE_SURFACE, "OperationSplSurfKnotPoints",
         [&] { return doc.m_nOperationSplSurfKnotPoints; }, [&] { return engine.displayClasses[0].operation; }},
        {CDlgEditOptions::IDC_VISIBLE_POLYGON_NORMAL, "VisiblePolygonNormal", [&] { return doc.m_nVisiblePolygonNormal; },
         [&] { return engine.polygonNormalsVisible; }},
        {CDlgEditOptions::IDC_OPERATION_CLOSED_POLYGONS, "OperationClosedPolygons",
         [&] { return int{doc.m_nOperationClosedPolygons}; }, [&] { return int{engine.closedPolygonsOperation}; }},
        {CDlgEditOptions::IDC_LIGHTING, "Lighting", [&] { return int{doc.m_nLighting}; },
         [&] { return int{engine.lighting}; }},
        {CDlgEditOptions::IDC_RENDER_2D_SCENE, "Render2DScene", [&] { return int{doc.m_nRender2DScene}; },
         [&] { return int{engine.render2DScene}; }},
    };
    Run({400, 400}, [&](wxDialog& d) {
        EXPECT_FALSE(d.FindWindow(CDlgEditOptions::IDC_DONT_DELETE_LANDSCAPE)->IsShown());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const bool before = IsTicked(d.FindWindow(row.id));
            // The starting state is taken from the box and compared with the document, so the test
            // does not depend on which options are on by default.
            EXPECT_EQ(row.document(), before ? 1 : 0);
            Tick(d.FindWindow(row.id), !before);
            // Each box is flipped once, so a box that starts ticked is tested for writing 0 and
            // the others for writing 1.
            const int now = before ? 0 : 1;
            EXPECT_EQ(row.document(), now);
            EXPECT_EQ(row.engine(), now);
            EXPECT_EQ(Stored(row.name), std::to_string(now));
            EXPECT_NE(StoreFile().find(std::string(row.name) + "=" + std::to_string(now)), std::string::npos);
        }
    });
}

TEST_F(EditOptionsTest, UntickingWorldClearsAndDisablesItsKinds) {
    // Set together with the three kinds so that the dialog opens with the kinds enabled and there
    // is something for the untick to clear.
    m_doc->m_nOperationSplSurfPolygonsGrid = 1;
    m_doc->m_nOperationLandscapeWJObject = m_doc->m_nOperationRoadWJObject = m_doc->m_nOperationInsertedWJObject = 1;
    const int kinds[] = {CDlgEditOptions::IDC_OPERATION_LANDSCAPE, CDlgEditOptions::IDC_OPERATION_ROAD,
                         CDlgEditOptions::IDC_OPERATION_INSERTED};
    Run({400, 400}, [&](wxDialog& d) {
        for (int id : kinds) EXPECT_TRUE(d.FindWindow(id)->IsEnabled()) << id;
        Tick(d.FindWindow(CDlgEditOptions::IDC_OPERATION_WORLD), false);
        // A kind must be both unticked and disabled; a box that was only greyed out would leave
        // its option at 1 in the document.
        for (int id : kinds) {
            EXPECT_FALSE(IsTicked(d.FindWindow(id))) << id;
            EXPECT_FALSE(d.FindWindow(id)->IsEnabled()) << id;
        }
        Tick(d.FindWindow(CDlgEditOptions::IDC_OPERATION_WORLD), true);
        for (int id : kinds) EXPECT_TRUE(d.FindWindow(id)->IsEnabled()) << id;
        EXPECT_FALSE(IsTicked(d.FindWindow(CDlgEditOptions::IDC_OPERATION_ROAD)));  // not ticked back
    });
    // Ticking "World" again enabled the kinds but did not restore them, so the zeros written by
    // the untick are still there after "Ok".
    EXPECT_EQ(m_doc->m_nOperationLandscapeWJObject, 0);
    EXPECT_EQ(m_doc->m_nOperationRoadWJObject, 0);
    EXPECT_EQ(m_doc->m_nOperationInsertedWJObject, 0);
    // The engine keeps the three kinds in one array, entries 0 to 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_doc->m_pEngine->objectTypeOperation[i], 0) << i;
    EXPECT_EQ(Stored("OperationRoadWJObject"), "0");
}

TEST_F(EditOptionsTest, PlacedAboveTheCursorAndKeptOnTheDisplay) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // The middle of the display leaves room around the dialog, so the plain placement shows
    // without any correction.
    const wxPoint middle(screen.x + screen.width / 2, screen.y + screen.height / 2);
    Run(middle, [&](wxDialog& d) {
        const wxRect r = d.GetScreenRect();
        // Halving an odd width loses half a pixel, hence the tolerance of 1. The vertical check
        // needs none, as it compares the bottom edge itself.
        EXPECT_NEAR(r.x + r.width / 2, middle.x, 1);
        EXPECT_EQ(r.y + r.height, middle.y - 20);
    });
    // At the top corners there is no room above the cursor, and at each corner a centred dialog
    // would stick out sideways, so the dialog has to be moved back inside.
    const wxPoint corners[] = {screen.GetTopLeft(), screen.GetTopRight(), screen.GetBottomLeft(),
                               screen.GetBottomRight()};
    for (const wxPoint& corner : corners) {
        Run(corner, [&](wxDialog& d) {
            const wxRect r = d.GetScreenRect();
            EXPECT_TRUE(screen.Contains(r)) << corner.x << "," << corner.y << ": " << r.x << "," << r.y << " "
                                            << r.width << "x" << r.height;
        });
    }
}

}  // namespace
