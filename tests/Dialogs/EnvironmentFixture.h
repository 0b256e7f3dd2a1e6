// The main frame on the fake driver with a document whose world the
// environment windows edit: a landscape object of four quads, the first two
// selected, an unselected object, a texture pack with sky textures, and the
// sea built from the world's settings. The texture manager's current texture
// is what a test gives it.
#pragma once

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEngine2/Engine/CEngine.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/PickerScripts.h"
#include "platform/win32/MessageBox.h"

#include <wx/textctrl.h>

#include <string>

class EnvironmentTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_engine = m_doc->m_pEngine;
        ASSERT_NE(m_engine, nullptr);
        m_world = m_engine->world;
        ASSERT_NE(m_world, nullptr);
        m_pack = m_world->CreateNewTexturePack();
        ASSERT_NE(m_pack, nullptr);
        m_texture = AddRaw(*m_pack, "rock.tga", 2, 2, 32);
        m_other = AddRaw(*m_pack, "sky.tga", 2, 2, 32);
        m_object = AddGridObject(*m_world, FlatQuads(2, 2));
        m_idle = AddGridObject(*m_world, FlatQuads(1, 1, 10.0f));
        ASSERT_NE(m_object, nullptr);
        MainGrid(m_object)->GetPolygon(0)->m_selected = 1;
        MainGrid(m_object)->GetPolygon(1)->m_selected = 1;
        m_world->UpdateSelectionFlags();
        m_world->CreateSeaWater();
        m_doc->Modify(false);
    }

    void TearDown() override {
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }

    CDlgTextureManager& TextureManager() { return *m_frame->m_pTextureManager; }
    // The texture manager's current texture (null: none).
    void SetCurrentTexture(CTexture* texture) {
        TextureManager().SetDocument(m_doc);
        TextureManager().SelectTexture(texture);
    }
    CPolygon* Polygon(int i) { return MainGrid(m_object)->GetPolygon(i); }
    static std::string TextOf(wxWindow* window) {
        return static_cast<wxTextCtrl*>(window)->GetValue().utf8_string();
    }

    CEngine* m_engine = nullptr;
    CWorld* m_world = nullptr;
    CTexturePack* m_pack = nullptr;
    CTexture* m_texture = nullptr;
    CTexture* m_other = nullptr;
    CWJObject* m_object = nullptr;
    CWJObject* m_idle = nullptr;
};
