// The "Polygons" page: the polygons of the dialog's grid, one picked at a
// time, their closed flag, the imposition modes and times of their layers,
// and the buttons that close or open every triangle or quad.
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

#include <cstdint>

namespace {

using PolygonsPageTest = ObjectPropertiesFixture;

// Gathers the closed flags in polygon order, so that one comparison shows both which polygons
// changed and that the others did not. A grid without polygons gives an empty vector.
std::vector<int> ClosedBytes(const CPolygonsGrid& grid) {
    std::vector<int> closed;
    for (int i = 0; i < grid.GetPolygonNum(); ++i) closed.push_back(grid.GetPolygon(i)->m_closed);
    return closed;
}

}  // namespace

TEST_F(PolygonsPageTest, APickLeavesOnlyThatPolygonSelected) {
    CPolygonsGrid* mixed = m_object->GetPatch(2)->GetPolygonsGrid();
    // The whole grid and polygon 0 start out selected; picking polygon 1 must clear both.
    mixed->SetSelected(1);
    mixed->GetPolygon(0)->SetSelected(1);
    char texture[] = "Bricks";
    // The name goes in with a capital and is listed below as "bricks", so it comes back in lower
    // case. Layers without a texture are listed as "null".
    mixed->GetPolygon(1)->SetTextureName(0, texture);
    // 2^40 + 5 is 1099511627781, which does not fit in 32 bits; an id cut to that width would show
    // as 5.
    mixed->GetPolygon(1)->m_polygonID = (std::uint64_t{1} << 40) + 5;
    Run([&](CDlgObjectProperties& shown) {
        CDlgObjectPolygonsPage& page = *shown.m_pPolygonsPage;
        // The grid is set before the tab comes to the front, because the page fills its list in
        // that refresh.
        shown.SetPolygonsGrid(mixed);
        SwitchTab(shown, 4);
        EXPECT_EQ(Lines(page.GetDlgItem(1299)), (std::vector<std::string>{"Polygon0", "Polygon1", "Polygon2"}));
        SelectLine(page.GetDlgItem(1299), 1);
        EXPECT_EQ(mixed->IsSelected(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mixed->GetPolygon(i)->IsSelected(), i == 1 ? 1 : 0) << i;
        EXPECT_EQ(page.m_pPolygon, mixed->GetPolygon(1));
        EXPECT_EQ(shown.GetPolygon(), mixed->GetPolygon(1));
        EXPECT_EQ(Text(page.GetDlgItem(1010)), "1099511627781");
        EXPECT_EQ(Text(page.GetDlgItem(1012)), "3");
        EXPECT_EQ(Lines(page.GetDlgItem(1108)), (std::vector<std::string>{"bricks", "null", "null", "null"}));
        // No layer picked: "Normal" and the time 0.
        EXPECT_EQ(Selection(page.GetDlgItem(1050)), 0);
        EXPECT_EQ(Text(page.GetDlgItem(1039)), "0");

        // The tab's refresh picks the current polygon again.
        SwitchTab(shown, 0);
        // The selection is taken away behind the page's back. The dialog still holds the polygon,
        // so the refresh must mark it and its line again.
        mixed->GetPolygon(1)->SetSelected(0);
        SwitchTab(shown, 4);
        EXPECT_EQ(Selection(page.GetDlgItem(1299)), 1);
        EXPECT_EQ(mixed->GetPolygon(1)->IsSelected(), 1);
        shown.EndDialog(win32::IDCANCEL);
    });
}

TEST_F(PolygonsPageTest, ImpositionModesMapToTheirLayerBytes) {
    CPolygonsGrid* mixed = m_object->GetPatch(2)->GetPolygonsGrid();
    CPolygon* polygon = mixed->GetPolygon(0);
    // A value above 127, so the text check further down would catch it being read as a signed
    // byte, which would show -6.
    polygon->m_layerValues[2] = 250;
    // The dialog is made here so that it already has its grid and polygon when it opens; the
    // script then needs to pick no polygon.
    CDlgObjectProperties dialog;
    dialog.SetPolygonsGrid(mixed);
    dialog.SetPolygon(polygon);
    Run(dialog, [&](CDlgObjectProperties& shown) {
        CDlgObjectPolygonsPage& page = *shown.m_pPolygonsPage;
        wxWindow* layers = page.GetDlgItem(1108);
        wxWindow* mode = page.GetDlgItem(1050);
        EXPECT_EQ(Lines(mode), (std::vector<std::string>{"Normal", "TranspMask", "AlphaMap", "Lightmap", "Addition",
                                                         "Paint", "Bumpmap"}));
        // Items 0 to 5 are stored as the item plus one, but the last does not follow: item 6 is
        // stored as 0xF0, not 7.
        const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 0xF0};
        for (int item = 0; item < 7; ++item) {
            SelectLine(layers, 0);
            // The count is taken after the layer is picked, so the increase belongs to the mode
            // change. The check asks for more, not for an exact number.
            const std::size_t before = Rebuilds();
            SelectLine(mode, item);
            EXPECT_EQ(polygon->m_impositionModes[0], bytes[item]) << item;
            EXPECT_GT(Rebuilds(), before) << "the render set is rebuilt";
            // Going to another layer and back makes the page turn the stored byte into an item
            // again, which tests the table in the other direction.
            SelectLine(layers, 2);
            SelectLine(layers, 0);
            EXPECT_EQ(Selection(mode), item) << "and back";
        }
        // A byte outside the table shows no item; its time shows.
        SelectLine(layers, 1);
        EXPECT_EQ(Selection(mode), -1);
        // Showing a byte the page has no item for must not overwrite it.
        EXPECT_EQ(polygon->m_impositionModes[1], 9);
        SelectLine(layers, 2);
        EXPECT_EQ(Text(page.GetDlgItem(1039)), "250");

        // The time is taken as its field is left; no number is refused.
        Type(page.GetDlgItem(1039), "40");
        FocusOn(layers);
        EXPECT_EQ(polygon->m_layerValues[2], 40);
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Type(page.GetDlgItem(1039), "soon");
        FocusOn(layers);
        EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; }));
        // After the refusal the focus goes back to the field at fault. That happens some events
        // later, so it is waited for.
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == page.GetDlgItem(1039); }));
        EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
        EXPECT_EQ(polygon->m_layerValues[2], 40);
        // A valid text is put back before the dialog ends, so that no second message box comes up
        // without an answer.
        static_cast<wxTextCtrl*>(page.GetDlgItem(1039))->ChangeValue("40");
        shown.EndDialog(win32::IDCANCEL);
    });
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(PolygonsPageTest, ClosedAndTheFourButtons) {
    CPolygonsGrid* mixed = m_object->GetPatch(2)->GetPolygonsGrid();
    CPolygonsGrid* quads = MainGrid(m_object);
    Run([&](CDlgObjectProperties& shown) {
        CDlgObjectPolygonsPage& page = *shown.m_pPolygonsPage;
        shown.SetPolygonsGrid(quads);
        SwitchTab(shown, 4);
        // "Close All Tri" on a grid of quads: nothing changes, still rebuilt.
        std::size_t before = Rebuilds();
        Click(page.GetDlgItem(1001));
        // The picked button finds no triangle among the two quads, so both flags stay 0.
        EXPECT_EQ(ClosedBytes(*quads), (std::vector<int>{0, 0}));
        EXPECT_GT(Rebuilds(), before);

        shown.SetPolygonsGrid(mixed);
        SwitchTab(shown, 0);
        SwitchTab(shown, 4);
        SelectLine(page.GetDlgItem(1299), 0);
        before = Rebuilds();
        Toggle(page.GetDlgItem(1101));
        // Only the picked polygon is closed. These flags are the state the table below starts
        // from.
        EXPECT_EQ(ClosedBytes(*mixed), (std::vector<int>{1, 0, 0}));
        EXPECT_GT(Rebuilds(), before);

        // Each row builds on the one before. Polygon 0 is the quad, polygons 1 and 2 are
        // triangles: from {1, 0, 0} closing the triangles gives {1, 1, 1}, opening the quad {0, 1,
        // 1}, closing it {1, 1, 1}, and opening the triangles {1, 0, 0}.
        const struct {
            int button;
            std::vector<int> closed;
            int shownClosed;
        } rows[] = {
            {1001, {1, 1, 1}, 1},  // "Close All Tri"
            {1004, {0, 1, 1}, 0},  // "Open All Quad"
            {1003, {1, 1, 1}, 1},  // "Close All Quad"
            {1002, {1, 0, 0}, 1},  // "Open All Tri"
        };
        for (const auto& row : rows) {
            before = Rebuilds();
            Click(page.GetDlgItem(row.button));
            EXPECT_EQ(ClosedBytes(*mixed), row.closed) << row.button;
            EXPECT_GT(Rebuilds(), before) << row.button;
            // Polygon 0 is still the picked one, so the check box must follow its flag when a
            // button changes it, without a new pick.
            EXPECT_EQ(static_cast<wxCheckBox*>(page.GetDlgItem(1101))->GetValue(), row.shownClosed != 0) << row.button;
        }
        shown.EndDialog(win32::IDCANCEL);
    });
}
