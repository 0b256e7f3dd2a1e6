// The "AdditionalPolygon" page: the options of the dialog's current polygon,
// each click written into it at once.
#include "WJEdit2/Dialogs/CDlgObjectAdditionalPolygonPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

#include <cstdint>

namespace {

// Opens the object properties dialog on one polygon, switches to the page under test and compares
// the polygon's bytes after each click, while the dialog is still open. Most tests go through
// RunOnPage, which presets the grid and the polygon and closes the dialog once the script returns;
// the last test starts without a polygon and supplies one later. Controls are addressed by their
// numeric ids. The polygon belongs to the fixture's world, so a test sets its starting bytes
// before the dialog is run.
class AdditionalPolygonPageTest : public ObjectPropertiesFixture {
protected:
    void SetUp() override {
        ObjectPropertiesFixture::SetUp();
        // The graphic material list is compared with the world's materials, so there have to be
        // some. They are created only if the world has none yet.
        if (m_world->graphicMaterialCount == 0) m_world->CreateGraphicMaterials(0);
        m_grid = m_object->GetPatch(2)->GetPolygonsGrid();
        m_polygon = m_grid->GetPolygon(0);
    }
    // Runs the dialog preset on the polygon, on the polygon options tab.
    void RunOnPage(const std::function<void(CDlgObjectAdditionalPolygonPage&)>& script) {
        CDlgObjectProperties dialog;
        // Both are set before the dialog runs, so the page already has its polygon when the tab is
        // opened.
        dialog.SetPolygonsGrid(m_grid);
        dialog.SetPolygon(m_polygon);
        Run(dialog, [&](CDlgObjectProperties& shown) {
            SwitchTab(shown, CDlgObjectProperties::kAdditionalPolygonTab);
            ASSERT_NE(shown.m_pAdditionalPolygonPage, nullptr);
            script(*shown.m_pAdditionalPolygonPage);
            shown.EndDialog(win32::IDCANCEL);
        });
    }
    // The cast is not checked, so the id passed in must belong to a checkbox.
    static bool Ticked(wxWindow* box) { return static_cast<wxCheckBox*>(box)->GetValue(); }

    CPolygonsGrid* m_grid = nullptr;
    CPolygon* m_polygon = nullptr;
};

// The member pointer names the byte that holds the bit, which lets one loop cover the graphic,
// lighting and physics flags.
struct SBitCase {
    int id;
    std::uint8_t CPolygon::*field;
    std::uint8_t bit;
};

}  // namespace

TEST_F(AdditionalPolygonPageTest, EachCheckSetsAndClearsItsBitOnly) {
    const SBitCase cases[] = {
        {1059, &CPolygon::m_graphicFlags, 0x1},  {1061, &CPolygon::m_graphicFlags, 0x4},
        {1062, &CPolygon::m_graphicFlags, 0x8},  {1063, &CPolygon::m_graphicFlags, 0x10},
        {1064, &CPolygon::m_graphicFlags, 0x20}, {1065, &CPolygon::m_graphicFlags, 0x40},
        {1066, &CPolygon::m_graphicFlags, 0x80}, {1257, &CPolygon::m_lightingFlags, 0x1},
        {1258, &CPolygon::m_lightingFlags, 0x2}, {1259, &CPolygon::m_lightingFlags, 0x4},
        {1260, &CPolygon::m_lightingFlags, 0x8}, {1078, &CPolygon::m_lightingFlags, 0x10},
        {1079, &CPolygon::m_lightingFlags, 0x20}, {1263, &CPolygon::m_lightingFlags, 0x40},
        {1084, &CPolygon::m_physicFlags, 0x1},   {1085, &CPolygon::m_physicFlags, 0x2},
        {1086, &CPolygon::m_physicFlags, 0x4},
    };
    // Bits without a control, and the whole imposition byte, must survive.
    m_polygon->m_graphicFlags = 0x2;
    m_polygon->m_lightingFlags = 0x80;
    m_polygon->m_physicFlags = 0;
    m_polygon->m_lightMaterialIndex = 2;
    RunOnPage([&](CDlgObjectAdditionalPolygonPage& page) {
        // Every box is ticked and unticked again, so each case starts from the same bytes. For id
        // 1061 the graphic flags go from 0x2 to 0x6 and back to 0x2; a click that rebuilt the byte
        // from the boxes alone would lose the 0x2.
        for (const SBitCase& c : cases) {
            const std::uint8_t before = m_polygon->*c.field;
            EXPECT_FALSE(Ticked(page.GetDlgItem(c.id))) << c.id;
            // Cleared before each tick, so the check below proves that this very click marked the
            // document.
            m_doc->Modify(false);
            Toggle(page.GetDlgItem(c.id));
            EXPECT_EQ(m_polygon->*c.field, before | c.bit) << c.id;
            EXPECT_TRUE(m_doc->IsModified()) << c.id;
            Toggle(page.GetDlgItem(c.id));
            EXPECT_EQ(m_polygon->*c.field, before) << c.id;
        }
        EXPECT_EQ(m_polygon->m_graphicFlags, 0x2);
        EXPECT_EQ(m_polygon->m_lightingFlags, 0x80);
        EXPECT_EQ(m_polygon->m_lightMaterialIndex, 2);
        // The lightmap-action boxes store nothing.
        for (int id : {1325, 1326, 1327}) Toggle(page.GetDlgItem(id));
        EXPECT_EQ(m_polygon->m_graphicFlags, 0x2);
        EXPECT_EQ(m_polygon->m_lightingFlags, 0x80);
        EXPECT_EQ(m_polygon->m_physicFlags, 0);
    });
}

// The byte is 1, 2 or 3 for the boxes 1322, 1323 and 1324, and no box ticked is stored as 3.
// Unticking 1322 from byte 1 therefore stores 3, while the third box stays empty until the page is
// loaded again.
TEST_F(AdditionalPolygonPageTest, ShadingBoxesAreExclusiveAndNeverStoreZero) {
    struct {
        std::uint8_t start;
        int clicked;
        std::uint8_t stored;
        bool lambert, gouraud, phong;
    } const cases[] = {
        {0, 1322, 1, true, false, false},  // a byte 0 shows no box; any click stores 1 to 3
        {0, 1323, 2, false, true, false},
        {0, 1324, 3, false, false, true},
        {1, 1323, 2, false, true, false},  // ticking another box unticks the first
        {3, 1322, 1, true, false, false},
        {1, 1322, 3, false, false, false},  // unticking the only box stores "Phong"
        {2, 1323, 3, false, false, false},
    };
    for (const auto& c : cases) {
        m_polygon->m_shading = c.start;
        // The dialog is opened anew for each case, so the boxes are loaded from the starting byte
        // and not left over from the case before.
        RunOnPage([&](CDlgObjectAdditionalPolygonPage& page) {
            for (int id : {1322, 1323, 1324}) {
                // Subtracting 1321 turns an id into its byte, 1322 into 1 and 1324 into 3. A
                // starting byte of 0 matches none of them.
                EXPECT_EQ(Ticked(page.GetDlgItem(id)), id - 1321 == c.start) << int(c.start) << " " << id;
            }
            Toggle(page.GetDlgItem(c.clicked));
            EXPECT_EQ(m_polygon->m_shading, c.stored) << int(c.start) << " " << c.clicked;
            EXPECT_EQ(Ticked(page.GetDlgItem(1322)), c.lambert);
            EXPECT_EQ(Ticked(page.GetDlgItem(1323)), c.gouraud);
            EXPECT_EQ(Ticked(page.GetDlgItem(1324)), c.phong);
        });
    }
}

TEST_F(AdditionalPolygonPageTest, MaterialsReachThePolygon) {
    m_polygon->m_physicSurface = 3;
    m_polygon->m_shaderCode = 0x1001;
    RunOnPage([&](CDlgObjectAdditionalPolygonPage& page) {
        wxWindow* physic = page.GetDlgItem(1050);
        EXPECT_EQ(Lines(physic), (std::vector<std::string>{"Asphalt", "WetAsphalt", "Concrete", "Grass", "Sand", "Ice",
                                                           "Snow", "CrossCountry", "Dirt"}));
        EXPECT_EQ(Selection(physic), 3);
        SelectLine(physic, 8);
        EXPECT_EQ(m_polygon->m_physicSurface, 8);

        wxWindow* graphic = page.GetDlgItem(1422);
        ASSERT_EQ(static_cast<int>(Lines(graphic).size()), m_world->graphicMaterialCount);
        EXPECT_EQ(Lines(graphic)[5], m_world->GetGraphicMaterial(5)->name);
        // The graphic list works differently: its line is the index of the shader code, and
        // choosing a line stores the code that belongs to it.
        EXPECT_EQ(Selection(graphic), GetShaderCodeIndex(0x1001));
        // The sea-water kind's code does not fit a byte: it arrives whole.
        const int sea = GetShaderCodeIndex(0x21001);
        // A negative index would mean that the code is not in the list, and there would be no line
        // to select.
        ASSERT_GE(sea, 0);
        // Builds the render set first, so that the change of material has meshes to release.
        m_object->PrepeareRenderSet();
        m_doc->Modify(false);
        // Counts taken before the change. Later only an increase is asked for, because the number
        // of calls is not part of the rule.
        const std::size_t releases = m_fake.CallsOf(&DriverTable::ReleaseMeshVIB).size();
        const std::size_t rebuilds = Rebuilds();
        const std::uint8_t graphicFlags = m_polygon->m_graphicFlags;
        SelectLine(graphic, sea);
        // Cut to one byte the code would be 0x01, and cut to 16 bits it would be 0x1001, the code
        // the polygon started with.
        EXPECT_EQ(m_polygon->m_shaderCode, 0x21001u);
        EXPECT_GT(m_fake.CallsOf(&DriverTable::ReleaseMeshVIB).size(), releases);
        EXPECT_GT(Rebuilds(), rebuilds);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_polygon->m_graphicFlags, graphicFlags);
    });
}

// The code 0x7777 and the surface 40, in a list of nine lines, have no line to show. They must
// neither be replaced by a default nor be written back as -1.
TEST_F(AdditionalPolygonPageTest, ValuesOutsideTheListsSelectNothingAndStay) {
    m_polygon->m_shaderCode = 0x7777;
    m_polygon->m_physicSurface = 40;
    m_polygon->m_lightMaterialIndex = 9;
    RunOnPage([&](CDlgObjectAdditionalPolygonPage& page) {
        EXPECT_EQ(Selection(page.GetDlgItem(1422)), -1);
        EXPECT_EQ(Selection(page.GetDlgItem(1050)), -1);
        // Clicks a box that has nothing to do with these values. It may write its own bit only,
        // not the whole page.
        Toggle(page.GetDlgItem(1061));
        EXPECT_EQ(m_polygon->m_physicSurface, 40);
        EXPECT_EQ(m_polygon->m_lightMaterialIndex, 9);
        EXPECT_EQ(m_polygon->m_shaderCode, 0x7777u);
    });
}

TEST_F(AdditionalPolygonPageTest, WithoutAPolygonEveryControlIsDisabled) {
    Run([&](CDlgObjectProperties& shown) {
        SwitchTab(shown, CDlgObjectProperties::kAdditionalPolygonTab);
        CDlgObjectAdditionalPolygonPage& page = *shown.m_pAdditionalPolygonPage;
        // A sample from every group of controls: graphic, lighting, lightmap action, physics,
        // shading and the two material lists.
        for (int id : {1059, 1066, 1257, 1263, 1325, 1084, 1322, 1324, 1050, 1422}) {
            EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        }
        // A polygon given later, and forgotten again.
        shown.SetPolygonsGrid(m_grid);
        shown.SetPolygon(m_polygon);
        // The page takes up the new polygon, and enables its controls, on this refresh.
        shown.RefreshCurrentPage();
        EXPECT_TRUE(page.GetDlgItem(1422)->IsEnabled());
        // The page's pointers must be null at once, before any refresh, so that no click can reach
        // a polygon the dialog has let go. The controls are checked only after the refresh that
        // follows.
        shown.ForgetGridAndPolygon();
        EXPECT_EQ(page.m_pPolygon, nullptr);
        EXPECT_EQ(page.m_pPolygonsGrid, nullptr);
        shown.RefreshCurrentPage();
        EXPECT_FALSE(page.GetDlgItem(1422)->IsEnabled());
        shown.EndDialog(win32::IDCANCEL);
    });
}
