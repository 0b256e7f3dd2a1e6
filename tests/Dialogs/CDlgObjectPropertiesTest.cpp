// The object properties dialog in its least form: the preset polygon search,
// the preset setters and the modal run.
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"

#include "platform/win32/MessageBox.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <utility>
#include <vector>

namespace {

class ObjectPropertiesTest : public GuiTest {};

// An object of `patches` patches of three unit quads each.
ObjectPtr QuadRows(int patches) {
    ObjectPtr object = NewObject();
    for (int p = 0; p < patches; ++p) AddQuadRowPatch(*object, 3, static_cast<float>(4 * p));
    return object;
}

CPolygon* PolygonOf(const CWJObject& object, int patch, int polygon) {
    return object.GetPatch(patch)->GetPolygonsGrid()->GetPolygon(polygon);
}

TEST_F(ObjectPropertiesTest, PresetPolygonIsTheFirstSelectedOfTheLastPatchWithOne) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> selected;  // (patch, polygon)
        int patch;                                   // -1: none found
        int polygon;
    };
    const Row rows[] = {
        {"patches 1 and 3", {{1, 0}, {1, 2}, {3, 1}, {3, 2}}, 3, 1},
        {"only patch 0", {{0, 2}}, 0, 2},
        {"patch 2 before a patch without selection", {{2, 1}}, 2, 1},
        {"none", {}, -1, -1},
    };
    for (const Row& row : rows) {
        ObjectPtr object = QuadRows(4);
        for (const auto& [patch, polygon] : row.selected) PolygonOf(*object, patch, polygon)->SetSelected(1);
        int sentinel = 0;  // overwritten either way
        auto* grid = reinterpret_cast<CPolygonsGrid*>(&sentinel);
        auto* polygon = reinterpret_cast<CPolygon*>(&sentinel);
        const bool found = CDlgObjectProperties::FindPresetPolygon(object.get(), &grid, &polygon);
        EXPECT_EQ(found, row.patch >= 0) << row.name;
        if (row.patch >= 0) {
            EXPECT_EQ(grid, object->GetPatch(row.patch)->GetPolygonsGrid()) << row.name;
            EXPECT_EQ(polygon, PolygonOf(*object, row.patch, row.polygon)) << row.name;
        } else {
            EXPECT_EQ(grid, nullptr) << row.name;
            EXPECT_EQ(polygon, nullptr) << row.name;
        }
    }

    // A patch without a main grid is passed over; no object finds nothing.
    ObjectPtr object = QuadRows(2);
    PolygonOf(*object, 0, 1)->SetSelected(1);
    object->AddNewPatch();
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
    EXPECT_TRUE(CDlgObjectProperties::FindPresetPolygon(object.get(), &grid, &polygon));
    EXPECT_EQ(polygon, PolygonOf(*object, 0, 1));
    EXPECT_FALSE(CDlgObjectProperties::FindPresetPolygon(nullptr, &grid, &polygon));
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(polygon, nullptr);
}

TEST_F(ObjectPropertiesTest, PresetsIgnoreNullAndTheDialogEndsWithItsButtons) {
    ObjectPtr object = QuadRows(1);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    CPolygon* polygon = PolygonOf(*object, 0, 1);
    for (int button : {wxID_OK, wxID_CANCEL}) {
        CDlgObjectProperties dialog;
        EXPECT_EQ(dialog.m_pDoc, nullptr);
        EXPECT_EQ(dialog.m_pObject, nullptr);
        EXPECT_EQ(dialog.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(dialog.GetPolygon(), nullptr);
        dialog.m_pObject = object.get();
        dialog.SetPolygonsGrid(grid);
        dialog.SetPolygon(polygon);
        dialog.SetPolygonsGrid(nullptr);
        dialog.SetPolygon(nullptr);
        EXPECT_EQ(dialog.GetPolygonsGrid(), grid);
        EXPECT_EQ(dialog.GetPolygon(), polygon);

        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Object Properties");
            EXPECT_EQ(shown.GetId(), 176);
            wxWindow* pressed = shown.FindWindow(button);
            ASSERT_NE(pressed, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(pressed);
            pressed->ProcessWindowEvent(click);
        });
        EXPECT_EQ(dialog.DoModal(), button == wxID_OK ? win32::IDOK : win32::IDCANCEL);
    }
}

}  // namespace
