// The "LOD" page: polygon counts per level, the circling wire-frame preview,
// and levels inserted from an object file or deleted.
#include "WJEdit2/Dialogs/CDlgWJObjectLod.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Shell/PolygonEdges.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ScreenPixels.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listbox.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t g_lodNow = 0;
std::uint32_t LodClock() { return g_lodNow; }

class LodPageTest : public ObjectPropertiesFixture {
protected:
    void SetUp() override {
        ObjectPropertiesFixture::SetUp();
        g_lodNow = 1000;
        win32::SetClockForTests(&LodClock);
        CDlgWJObjectLod::s_nLastFrameTime = 0;
    }
    void TearDown() override {
        win32::SetClockForTests(nullptr);
        ObjectPropertiesFixture::TearDown();
    }
    // Runs the dialog on the LOD tab, its tab clicked as the user clicks it;
    // one driver serves the dialog and the file dialog it opens.
    void RunOnPage(const std::function<void(CDlgWJObjectLod&, ModalDriver&)>& script) {
        CDlgObjectProperties dialog;
        dialog.m_pDoc = m_doc.get();
        dialog.m_pObject = m_object;
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) {
            Activate(dialog);
            const bool shown = ClickTab(dialog, CDlgObjectProperties::kLodTab);
            EXPECT_TRUE(shown) << "the LOD tab's click";
            EXPECT_NE(dialog.m_pLodPage, nullptr);
            if (shown && dialog.m_pLodPage != nullptr) script(*dialog.m_pLodPage, modal);
            dialog.EndDialog(win32::IDCANCEL);
        });
        dialog.DoModal();
    }
    static void Press(wxWindow* button) {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
    static std::function<void(wxDialog&)> ChooseFile(const std::string& folder, const std::string& name) {
        return [folder, name](wxDialog& shown) {
            auto& dialog = dynamic_cast<ui::FileDialog&>(shown);
            dialog.SetFolder(folder);
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(name);
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
            PumpUntil([&] { return !shown.IsModal(); });
        };
    }
    // An object file: objects made by the builder, one after the other.
    std::string WriteFile(const std::string& name, const std::function<void(CWorld&)>& build) {
        CWorld world;
        build(world);
        EXPECT_EQ(world.SaveTo(m_files.File(name).c_str(), 3), 1);
        return m_files.File(name);
    }

    TempDir m_files;
};

}  // namespace

TEST_F(LodPageTest, PolygonsNumCountsTheLevelOutsideTemporaryPatches) {
    // Patch 0: 2 main quads, LOD grids 0 and 1 of one quad; patch 1: two
    // triangles, no LOD grid; patch 2 (made temporary): 3 polygons, LOD 0.
    m_object->GetPatch(2)->m_temporary = 1;
    const struct {
        int line;
        int count;
    } cases[] = {{0, 4}, {1, 1}, {2, 1}, {3, 0}};
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        EXPECT_EQ(Lines(page.GetDlgItem(1300)), (std::vector<std::string>{"-1", "0", "1", "2"}));
        for (const auto& c : cases) {
            SelectLine(page.GetDlgItem(1300), c.line);
            EXPECT_EQ(Text(page.GetDlgItem(1009)), std::to_string(c.count)) << c.line;
        }
        // Level "0" of an object with no level-of-detail grid at all.
        for (int i = 0; i < 3; ++i) m_object->GetPatch(i)->DeleteLODPolygonsGrid(0);
        SelectLine(page.GetDlgItem(1300), 1);
        EXPECT_EQ(Text(page.GetDlgItem(1009)), "0");
    });
}

TEST_F(LodPageTest, OpensOnTheMainLevelCountedAndPreviewed) {
    m_object->CalcGeometry();
    CDlgObjectProperties dialog;
    dialog.m_pDoc = m_doc.get();
    dialog.m_pObject = m_object;
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog&) {
        // As made, before any focus or pick reaches its list (the toolkit may
        // show line 0 as picked without telling the page): line "-1" is
        // picked, its count shown and its preview turning.
        CDlgWJObjectLod* page = dialog.m_pLodPage;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(static_cast<wxListBox*>(page->GetDlgItem(1300))->GetSelection(), 0);
        EXPECT_EQ(Text(page->GetDlgItem(1009)), "7");
        ASSERT_NE(page->m_pCamera, nullptr);
        wxBitmap bitmap(200, 150, 24);
        wxMemoryDC dc(bitmap);
        page->PaintPreview(dc, wxSize(200, 150));
        dc.SelectObject(wxNullBitmap);
        EXPECT_FALSE(page->CollectSegments().empty());
        const CSpaceVertex placed = page->m_pCamera->position;
        g_lodNow = 2000;
        page->OnTimer();
        EXPECT_NE(page->m_pCamera->position.x, placed.x);
        // The page brought to the front shows the same.
        Activate(dialog);
        SwitchTab(dialog, CDlgObjectProperties::kLodTab);
        EXPECT_EQ(Text(page->GetDlgItem(1009)), "7");
        dialog.EndDialog(win32::IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(LodPageTest, CameraIsPlacedFromTheBoxAndCirclesTheCentre) {
    // A box of known extents: centre (2, 1, 2), radius 3, height 2.
    m_object->m_boxMin.Set(0.0f, 0.0f, 0.0f);
    m_object->m_boxMax.Set(4.0f, 2.0f, 4.0f);
    m_object->m_centre.Set(2.0f, 1.0f, 2.0f);
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        SelectLine(page.GetDlgItem(1300), 0);
        ASSERT_NE(page.m_pCamera, nullptr);
        const float scale = 3.0f * 1.25f / std::sqrt(2.09f);
        const CSpaceVertex placed = page.m_pCamera->position;
        EXPECT_NEAR(placed.x, 2.0f - scale, 1e-4f);
        EXPECT_NEAR(placed.y, 1.0f + 0.3f * scale + 0.9f, 1e-4f);
        EXPECT_NEAR(placed.z, 2.0f - scale, 1e-4f);
        EXPECT_EQ(CDlgWJObjectLod::s_nLastFrameTime, 1000u);

        // Two ticks 1000 ms apart turn the camera 15 degrees about the centre
        // and yaw it 3.75 steps.
        CCamera expected = *page.m_pCamera;
        expected.Yaw(3.75f);
        g_lodNow = 2000;
        page.OnTimer();
        const CSpaceVertex& turned = page.m_pCamera->position;
        const float before = std::atan2(placed.z - 2.0f, placed.x - 2.0f);
        const float after = std::atan2(turned.z - 2.0f, turned.x - 2.0f);
        float degrees = std::fabs(after - before) * 180.0f / 3.14159265f;
        if (degrees > 180.0f) degrees = 360.0f - degrees;
        EXPECT_NEAR(degrees, 15.0f, 1e-2f);
        EXPECT_NEAR(turned.y, placed.y, 1e-4f);
        EXPECT_NEAR(std::hypot(turned.x - 2.0f, turned.z - 2.0f), std::hypot(placed.x - 2.0f, placed.z - 2.0f), 1e-4f);
        EXPECT_NEAR(page.m_pCamera->GetRotationAngle(), expected.GetRotationAngle(), 1e-4f);
        EXPECT_EQ(CDlgWJObjectLod::s_nLastFrameTime, 2000u);
    });
}

TEST_F(LodPageTest, PreviewDrawsThePickedLevelOnly) {
    m_object->CalcGeometry();
    m_object->GetPatch(2)->m_temporary = 1;
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        SelectLine(page.GetDlgItem(1300), 0);
        wxBitmap bitmap(200, 150, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        page.PaintPreview(dc, wxSize(200, 150));
        // The main grids of patches 0 and 1 (the temporary patch left out).
        std::vector<SScreenSegment> expected;
        for (int i = 0; i < 2; ++i) {
            const CPolygonsGrid* main = m_object->GetPatch(i)->GetPolygonsGrid();
            for (int k = 0; k < main->GetPolygonNum(); ++k) AppendPolygonEdges(page.m_pCamera, main->GetPolygon(k), expected);
        }
        std::vector<SScreenSegment> all = expected;
        const CPolygonsGrid* third = m_object->GetPatch(2)->GetPolygonsGrid();
        for (int k = 0; k < third->GetPolygonNum(); ++k) AppendPolygonEdges(page.m_pCamera, third->GetPolygon(k), all);
        EXPECT_GT(all.size(), expected.size()) << "the temporary patch would show";
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(page.CollectSegments(), expected);
        dc.SelectObject(wxNullBitmap);
        const wxImage picture = bitmap.ConvertToImage();
        // The background, and dark line pixels (the context may smooth their edges).
        int black = 0;
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
                if (r == 0 && g == 0 && b == 0) ++black;
                ASSERT_TRUE(r <= 198 && g <= 195 && b <= 198) << x << "," << y;
            }
        }
        EXPECT_EQ(picture.GetRed(0, 0), 198);
        EXPECT_EQ(picture.GetGreen(0, 0), 195);
        EXPECT_GT(black, 0);
        // A paint without a tick draws the same picture.
        EXPECT_EQ(page.CollectSegments(), expected);
    });
}

// What the preview window shows on the screen, read back, for a fresh box of
// 10 m from the box generator: the box's edges, dark on the grey, around the
// middle of the preview when the page comes up and at every step of half its
// circle (the clock moved on by 2 s, 30 degrees; the page's own timer draws).
TEST_F(LodPageTest, ThePreviewShowsTheObjectAsItCircles) {
    CBoxTool& boxes = *m_doc->m_pEngine->boxTool;
    boxes.m_width = boxes.m_height = boxes.m_depth = 10.0f;
    m_object = boxes.OnCreateBox(nullptr);
    ASSERT_NE(m_object, nullptr);
    // The dark pixels' extent, in pixels of the preview.
    struct Shown {
        wxImage picture;
        wxRect dark;
    };
    const auto shown = [](wxWindow* preview) {
        Shown seen{ScreenPixels(preview->GetScreenRect()), wxRect()};
        for (int y = 0; y < seen.picture.GetHeight(); ++y)
            for (int x = 0; x < seen.picture.GetWidth(); ++x)
                if (seen.picture.GetRed(x, y) < 100 && seen.picture.GetGreen(x, y) < 100) seen.dark.Union(wxRect(x, y, 1, 1));
        return seen;
    };
    // Drawn around the middle: edges on every side of it, over a good part
    // of the preview.
    const auto aroundTheMiddle = [](const wxRect& dark, const wxSize& size) {
        return dark.Contains(wxPoint(size.x / 2, size.y / 2)) && dark.width > size.x / 8 && dark.height > size.y / 4;
    };
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        wxWindow* preview = page.GetDlgItem(CDlgWJObjectLod::IDC_PREVIEW);
        ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
        ASSERT_TRUE(wxRect(wxGetDisplaySize()).Contains(preview->GetScreenRect()));
        Shown seen;
        EXPECT_TRUE(PumpUntil([&] {
            seen = shown(preview);
            return aroundTheMiddle(seen.dark, preview->GetSize());
        })) << "dark pixels in " << seen.dark.x << "," << seen.dark.y << " " << seen.dark.width << "x"
                  << seen.dark.height << " of " << preview->GetSize().x << "x" << preview->GetSize().y;
        for (int step = 1; step <= 6; ++step) {
            SCOPED_TRACE(step);
            const wxImage before = seen.picture;
            g_lodNow += 2000;
            // A picture read as it is drawn may lack its lines: the turned
            // picture is the one that shows them.
            EXPECT_TRUE(PumpUntil([&] {
                seen = shown(preview);
                return seen.picture.GetSize() == before.GetSize() &&
                       std::memcmp(seen.picture.GetData(), before.GetData(),
                                   static_cast<std::size_t>(before.GetWidth()) * before.GetHeight() * 3) != 0 &&
                       aroundTheMiddle(seen.dark, preview->GetSize());
            })) << "dark pixels in " << seen.dark.x << "," << seen.dark.y << " " << seen.dark.width << "x"
                << seen.dark.height;
        }
    });
}

// A sphere from the sphere generator shows as a round outline whatever the
// preview's shape: its dark pixels span as much across as up and down, read
// from the screen when the page comes up and as the camera circles on.
TEST_F(LodPageTest, ThePreviewShowsASphereRoundInItsWidePreview) {
    CSphereTool& spheres = *m_doc->m_pEngine->sphereTool;
    spheres.m_radius = 5.0f;
    spheres.m_rings = 12;
    spheres.m_sectors = 16;
    m_object = spheres.OnCreateSphere(nullptr);
    ASSERT_NE(m_object, nullptr);
    const auto darkExtent = [](wxWindow* preview) {
        const wxImage picture = ScreenPixels(preview->GetScreenRect());
        wxRect dark;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetRed(x, y) < 100 && picture.GetGreen(x, y) < 100) dark.Union(wxRect(x, y, 1, 1));
        return dark;
    };
    // Round: the two spans differ by no more than a tenth and a few pixels
    // of the lines' ends; drawn: a good part of the height.
    const auto round = [](const wxRect& dark, const wxSize& size) {
        return dark.height > size.y / 4 && std::abs(dark.width - dark.height) <= dark.height / 10 + 4;
    };
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        wxWindow* preview = page.GetDlgItem(CDlgWJObjectLod::IDC_PREVIEW);
        ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
        // The page the user sees is wider than high, as at 1280 x 800.
        ASSERT_GT(preview->GetSize().x, preview->GetSize().y * 5 / 4);
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            g_lodNow += 1000;
            wxRect dark;
            EXPECT_TRUE(PumpUntil([&] {
                dark = darkExtent(preview);
                return round(dark, preview->GetSize());
            })) << "dark pixels " << dark.width << "x" << dark.height << " in " << preview->GetSize().x << "x"
                << preview->GetSize().y;
        }
    });
}

TEST_F(LodPageTest, InsertCopiesTheFileObjectIntoTheLevel) {
    // Objects of block 3, the block the files are written for.
    const std::string three =
        WriteFile("three.wjo", [](CWorld& world) { AddThreePatchObject(world)->m_blockNumber = 3; });
    const std::string pair = WriteFile("pair.wjo", [](CWorld& world) {
        AddThreePatchObject(world)->m_blockNumber = 3;
        AddThreePatchObject(world)->m_blockNumber = 3;
    });
    const std::string two = WriteFile("two.wjo", [](CWorld& world) {
        CWJObject* object = AddGridObject(world, FlatQuads(1, 1));
        object->AddNewPatch();
        object->m_blockNumber = 3;
    });
    const std::string pairBytes = TempDir::Read(pair);
    const std::string twoBytes = TempDir::Read(two);
    CPolygonsGrid* level1 = m_object->GetPatch(0)->GetLODPolygonsGrid(1);
    MessageBoxScript boxes;
    FakeShell shell;  // the world's own message goes to the shell
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver& modal) {
        // Line "-1" refuses.
        SelectLine(page.GetDlgItem(1300), 0);
        boxes.Answer(win32::IDOK);
        Press(page.GetDlgItem(1287));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "It's impossible to add lod level -1 ");
        EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");

        SelectLine(page.GetDlgItem(1300), 2);
        modal.RunInNextModal(ChooseFile(m_files.Path(), "pair.wjo"));
        Press(page.GetDlgItem(1287));
        EXPECT_EQ(shell.Entries("box:"), std::vector<std::string>{"box:Must be one object only"});
        modal.RunInNextModal(ChooseFile(m_files.Path(), "two.wjo"));
        Press(page.GetDlgItem(1287));
        EXPECT_EQ(shell.Entries("box:").size(), 1u);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_object->GetPatch(0)->GetLODPolygonsGrid(1), level1);
        EXPECT_FALSE(m_doc->IsModified());

        const std::uint64_t counters[3] = {m_world->lastPolygonID, m_world->lastPolygonsGridID, m_world->lastPatchID};
        CDlgObjectProperties& dialog = *page.m_pOwner;
        dialog.SetPolygonsGrid(m_object->GetPatch(0)->GetPolygonsGrid());
        dialog.SetPolygon(m_object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0));
        const std::size_t rebuilds = Rebuilds();
        modal.RunInNextModal(ChooseFile(m_files.Path(), "three.wjo"));
        Press(page.GetDlgItem(1287));
        for (int i = 0; i < 3; ++i) {
            const CPolygonsGrid* main = m_object->GetPatch(i)->GetPolygonsGrid();
            const CPolygonsGrid* copy = m_object->GetPatch(i)->GetLODPolygonsGrid(1);
            ASSERT_NE(copy, nullptr) << i;
            EXPECT_NE(copy, main);
            // The same object: the centres agree, the copy lies on the main grid.
            ASSERT_EQ(copy->GetPolygonNum(), main->GetPolygonNum()) << i;
            EXPECT_NEAR(copy->GetPolygon(0)->GetSpaceVertex(0)->x, main->GetPolygon(0)->GetSpaceVertex(0)->x, 1e-4f);
        }
        EXPECT_EQ(m_world->lastPolygonID, counters[0]);
        EXPECT_EQ(m_world->lastPolygonsGridID, counters[1]);
        EXPECT_EQ(m_world->lastPatchID, counters[2]);
        EXPECT_GT(Rebuilds(), rebuilds);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(dialog.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(dialog.GetPolygon(), nullptr);
        EXPECT_EQ(Text(page.GetDlgItem(1009)), "7");
    });
    EXPECT_EQ(TempDir::Read(pair), pairBytes);
    EXPECT_EQ(TempDir::Read(two), twoBytes);
}

TEST_F(LodPageTest, DeleteFreesTheLevelInEveryPatch) {
    CPolygonsGrid* level0 = m_object->GetPatch(0)->GetLODPolygonsGrid(0);
    CPolygonsGrid* level0Third = m_object->GetPatch(2)->GetLODPolygonsGrid(0);
    ASSERT_NE(m_object->GetPatch(0)->AllocatePolygonsGridLOD(2), nullptr);
    CPolygonsGrid* level2 = m_object->GetPatch(0)->GetLODPolygonsGrid(2);
    MessageBoxScript boxes;
    RunOnPage([&](CDlgWJObjectLod& page, ModalDriver&) {
        SelectLine(page.GetDlgItem(1300), 0);
        boxes.Answer(win32::IDOK);
        Press(page.GetDlgItem(1288));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "It's impossible to delete lod level -1 ");

        CDlgObjectProperties& dialog = *page.m_pOwner;
        dialog.SetPolygonsGrid(m_object->GetPatch(0)->GetLODPolygonsGrid(1));
        dialog.SetPolygon(m_object->GetPatch(0)->GetLODPolygonsGrid(1)->GetPolygon(0));
        const std::size_t rebuilds = Rebuilds();
        SelectLine(page.GetDlgItem(1300), 2);
        Press(page.GetDlgItem(1288));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m_object->GetPatch(i)->GetLODPolygonsGrid(1), nullptr) << i;
        EXPECT_EQ(m_object->GetPatch(0)->GetLODPolygonsGrid(0), level0);
        EXPECT_EQ(m_object->GetPatch(2)->GetLODPolygonsGrid(0), level0Third);
        EXPECT_EQ(m_object->GetPatch(0)->GetLODPolygonsGrid(2), level2);
        EXPECT_GT(Rebuilds(), rebuilds);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(dialog.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(dialog.GetPolygon(), nullptr);
        EXPECT_EQ(Text(page.GetDlgItem(1009)), "0");
    });
}
