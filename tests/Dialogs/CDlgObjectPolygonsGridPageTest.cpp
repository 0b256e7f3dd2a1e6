// The "PolygonsGrid" page: the grids of a level, picked by their line (never
// by their name), their data, name and indexed rendering.
#include "WJEdit2/Dialogs/CDlgObjectPolygonsGridPage.h"

#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

namespace {

using PolygonsGridPageTest = ObjectPropertiesFixture;

}  // namespace

TEST_F(PolygonsGridPageTest, LevelsListTheGridsThePatchesHave) {
    const struct {
        int item;
        // Item 0 stands for the patches' main grids, item 1 for their level-of-detail grid 0.
        // Patches without a grid at the level get no line, so a line number is not a patch number.
        std::vector<std::string> lines;
    } rows[] = {
        {0, {"ground", "ground", "mixed"}},
        {1, {"lod-a", "lod-c"}},  // patch 1 has no level-of-detail grid 0
        {2, {"lod-b"}},
        {3, {}},
    };
    Run([&](CDlgObjectProperties& dialog) {
        CDlgObjectPolygonsGridPage& page = *dialog.m_pPolygonsGridPage;
        SwitchTab(dialog, 3);
        EXPECT_EQ(Selection(page.GetDlgItem(1050)), 0);
        for (const auto& row : rows) {
            SelectLine(page.GetDlgItem(1050), row.item);
            EXPECT_EQ(Lines(page.GetDlgItem(1298)), row.lines) << row.item;
        }
        // Picking the second level-"1" line takes patch 2's grid.
        SelectLine(page.GetDlgItem(1050), 1);
        SelectLine(page.GetDlgItem(1298), 1);
        EXPECT_EQ(page.m_pSelectedGrid, m_object->GetPatch(2)->GetLODPolygonsGrid(0));
        EXPECT_EQ(Text(page.GetDlgItem(1296)), "lod-c");
        // Typing into the combo does nothing.
        static_cast<wxComboBox*>(page.GetDlgItem(1050))->SetValue("2");
        EXPECT_EQ(page.m_pSelectedGrid, m_object->GetPatch(2)->GetLODPolygonsGrid(0));
        dialog.EndDialog(win32::IDCANCEL);
    });
}

TEST_F(PolygonsGridPageTest, APickTakesTheGridOfItsLineWhereNamesAreAlike) {
    // A polygon of the first grid and the whole third grid are selected beforehand, so the loop
    // below can show that the pick clears both.
    MainGrid(m_object)->GetPolygon(1)->SetSelected(1);
    m_object->GetPatch(2)->GetPolygonsGrid()->SetSelected(1);
    CPolygonsGrid* second = m_object->GetPatch(1)->GetPolygonsGrid();
    // The id is shown as a signed 64-bit number: with the top bit set, 2^63 + 7 reads as -2^63 +
    // 7, which is -9223372036854775801.
    second->m_gridID = (std::uint64_t{1} << 63) + 7;
    Run([&](CDlgObjectProperties& dialog) {
        CDlgObjectPolygonsGridPage& page = *dialog.m_pPolygonsGridPage;
        SwitchTab(dialog, 3);
        // There is no grid to rename until a line is picked.
        EXPECT_FALSE(page.GetDlgItem(1296)->IsEnabled());
        SelectLine(page.GetDlgItem(1298), 1);
        EXPECT_EQ(page.m_pSelectedGrid, second);
        // The pick has to reach the dialog and the "Polygons" page as well, or that page would go
        // on working on another grid.
        EXPECT_EQ(dialog.GetPolygonsGrid(), second);
        EXPECT_EQ(dialog.m_pPolygonsPage->m_pPolygonsGrid, second);
        for (int p = 0; p < 3; ++p) {
            const CPolygonsGrid* grid = m_object->GetPatch(p)->GetPolygonsGrid();
            EXPECT_EQ(grid->IsSelected(), p == 1 ? 1 : 0) << p;
            EXPECT_EQ(grid->FindFirstSelectedPolygon(), nullptr) << p;
        }
        const struct {
            int id;
            const char* text;
        } fields[] = {
            {1296, "ground"}, {1010, "-9223372036854775801"}, {1009, "2"}, {1016, "2"}, {1017, "0"},
            {1011, "UNORDERED"}, {1012, "4"}, {1018, "NULL"}, {1019, "NULL"}, {1020, "NULL"}, {1021, "NULL"},
        };
        for (const auto& field : fields) EXPECT_EQ(Text(page.GetDlgItem(field.id)), field.text) << field.id;
        EXPECT_TRUE(page.GetDlgItem(1296)->IsEnabled());

        // Toggled on and off again, so both values are seen to reach the grid.
        Toggle(page.GetDlgItem(1059));
        EXPECT_EQ(second->m_indexedRendering, 1);
        Toggle(page.GetDlgItem(1059));
        EXPECT_EQ(second->m_indexedRendering, 0);

        // Renamed as the field is left; the other "ground" keeps its name.
        Type(page.GetDlgItem(1296), "bridge");
        FocusOn(page.GetDlgItem(1298));
        EXPECT_EQ(second->GetName(), std::string("bridge"));
        EXPECT_EQ(MainGrid(m_object)->GetName(), std::string("ground"));
        EXPECT_EQ(Lines(page.GetDlgItem(1298)), (std::vector<std::string>{"ground", "bridge", "mixed"}));

        // The tab's next refresh forgets the pick.
        SwitchTab(dialog, 0);
        SwitchTab(dialog, 3);
        EXPECT_EQ(page.m_pSelectedGrid, nullptr);
        // With no grid picked the data fields are empty, rather than still showing the last grid's
        // values.
        EXPECT_EQ(Text(page.GetDlgItem(1011)), "");
        dialog.EndDialog(win32::IDCANCEL);
    });
    // Cancel closed the dialog, yet the document counts as modified: the rename and the toggles
    // were written while it was open.
    EXPECT_TRUE(m_doc->IsModified());
}
