// The 2D modeller window of a real main frame on the fake driver, with the
// frame's new document handed to it, and helpers to drive it: mouse
// messages of the drawing area, tool buttons, a 2D fixture, camera 6 at a
// known place (scale 10, world origin at pixel (100, 100)).
#pragma once

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DStatusBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/InputCodes.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/WorldFixtures.h"

#include <wx/app.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

class ModellerTest : public FakeDriverFrameTest {
protected:
    ModellerTest() {
        // What the 2D engine draws.
        m_fake.Expect(&DriverTable::Reserved76)
            .Expect(&DriverTable::DrawPoint2DCurrentColour)
            .Expect(&DriverTable::DrawLine2DCurrentColour)
            .Expect(&DriverTable::CreateTexture)
            .Expect(&DriverTable::SetTexture);
    }

    void SetUp() override {
        // The bars' pictures, from the built data.
        m_savedStart = StartDirectory;
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        m_modeller = m_frame->m_p2DModeller;
        ASSERT_NE(m_modeller, nullptr);
        m_frame->SetActiveDocument(m_doc);
        ASSERT_EQ(m_modeller->GetDocument(), m_doc);
        m_engine = m_doc->m_p2DMEngine;
        ASSERT_NE(m_engine, nullptr);
        m_world = m_engine->m_2DWorld;
        ASSERT_NE(m_world, nullptr);
        m_camera = m_doc->GetCamera(6);
        ASSERT_NE(m_camera, nullptr);
        m_camera->centreOrigin = 0;
        m_camera->SetScaleAtCentre(10.0f, 10.0f);
        m_camera->SetRotationAngle(0.0f);
        m_camera->SetScreenOffset(100.0f, 100.0f);
        // The area's size as a size event gives it.
        m_modeller->m_nAreaWidth = 300;
        m_modeller->m_nAreaHeight = 200;
        m_camera->SetViewportWidth(300);
        m_camera->SetViewportHeight(200);
    }

    void TearDown() override {
        if (m_modeller != nullptr) {
            m_modeller->ShowModeller(false);
            if (m_doc != nullptr) m_doc->Modify(false);
        }
        FakeDriverFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // ---- Mouse messages of the drawing area ----
    void Send(ui::MouseMessage message, int x, int y, unsigned flags = 0) {
        m_modeller->OnAreaMouse(ui::Win32Mouse{message, flags, x, y, 0});
    }
    void Press(int x, int y, unsigned flags = 0) { Send(ui::MouseMessage::LButtonDown, x, y, flags | win32::MK_LBUTTON); }
    void Move(int x, int y, unsigned flags = win32::MK_LBUTTON) { Send(ui::MouseMessage::MouseMove, x, y, flags); }
    void Release(int x, int y, unsigned flags = 0) { Send(ui::MouseMessage::LButtonUp, x, y, flags); }
    void Click(int x, int y, unsigned flags = 0) {
        Press(x, y, flags);
        Release(x, y, flags);
    }
    // The pixel of a world point through camera 6.
    wxPoint Pixel(float x, float y) const {
        CSpaceVertex p;
        p.Set(x, y, 0.0f);
        float sx = 0.0f;
        float sy = 0.0f;
        m_camera->ProjectOrtho(p, &sx, &sy);
        return wxPoint(static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f));
    }

    // ---- Bars ----
    CDlg2DToolBar& Bar() { return *m_modeller->Get2DToolBar(); }
    CDlg2DToolsPanel& Tools() { return *m_modeller->GetToolsPanel(); }

    // ---- 2D fixture: shape object "shape" with grid "grid", current ----
    C2DPolygonsGrid* MakeGrid(const char* shapeName = "shape", const char* gridName = "grid") {
        C2DShapeObject* shape = m_world->CreateNew2DShapeObject();
        shape->SetName(shapeName);
        C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
        grid->SetName(gridName);
        m_world->m_currentShapeObject = shape;
        m_world->m_currentPolygonsGrid = grid;
        return grid;
    }
    static C2DVertex V(float x, float y) {
        C2DVertex v;
        v.x = x;
        v.y = y;
        return v;
    }
    // A closed polygon through the points.
    static C2DPolygon* AddPolygon(C2DPolygonsGrid* grid, const std::vector<C2DVertex>& points) {
        return grid->AddPolygon(points.data(), static_cast<int>(points.size()));
    }

    // A size x size ground quad of a new 3D object (grid ID 7), selected and
    // imported; its shape object and grid become current.
    CWJObject* ImportGroundQuad(float size = 1.0f) {
        CWorld* world3D = m_doc->m_pEngine->world;
        CWJObject* object = AddGridObject(*world3D, {GroundQuad(0, 0, size)});
        MainGrid(object)->m_gridID = 7;
        if (world3D->lastPolygonsGridID < 7) world3D->lastPolygonsGridID = 7;
        world3D->lastPolygonID = 2000;
        MainGrid(object)->GetPolygon(0)->SetSelected(1);
        object->UpdateSelectionFlag();
        EXPECT_EQ(m_engine->ImportSelectedPolygonsFrom3D(m_doc->m_pEngine), 1);
        m_world->m_currentShapeObject = m_world->Get2DShapeObjectList();
        m_world->m_currentPolygonsGrid =
            m_world->m_currentShapeObject != nullptr ? m_world->m_currentShapeObject->Get2DPolygonsGridList() : nullptr;
        return object;
    }

    // Calls of a view slot made with the window's key (argument 1).
    std::vector<FakeDriverCall> KeyCalls(int slot) const {
        std::vector<FakeDriverCall> out;
        for (const FakeDriverCall& call : m_fake.Calls())
            if (call.slot == slot && call.args.size() > 1 && call.args[1].integer == m_modeller->Key())
                out.push_back(call);
        return out;
    }
    template <class SlotPointer>
    std::vector<FakeDriverCall> KeyCallsOf(SlotPointer DriverTable::*slot) const {
        return KeyCalls(FakeDriver::SlotIndex(slot));
    }

    TempDir m_start;
    std::string m_savedStart;
    CDlg2DModeller* m_modeller = nullptr;
    C2DMEngine* m_engine = nullptr;
    C2DWorld* m_world = nullptr;
    CCamera* m_camera = nullptr;
};
