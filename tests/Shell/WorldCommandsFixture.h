// The menu commands that work on the document's world: the real main frame
// on the fake driver (which may now make and draw the world's resources),
// the world at hand, selections set directly, dialogs and boxes scripted.
#pragma once

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/MenuCommandsFixture.h"

#include <wx/dialog.h>

#include <initializer_list>

class WorldCommandsFixture : public MenuCommandsTest {
protected:
    void SetUp() override {
        // Building, loading and drawing worlds of objects.
        ExpectWorldOfObjectsViews(m_fake);
        MenuCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
    }
    // Exactly these objects selected (as a whole).
    void SelectObjects(std::initializer_list<CWJObject*> objects) {
        m_world->UnselectAll();
        for (CWJObject* object : objects) object->m_selectedOwn = 1;
        m_world->UpdateSelectionFlags();
    }
    static void Press(wxDialog& shown, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(shown.FindWindow(id));
        shown.FindWindow(id)->ProcessWindowEvent(press);
    }

    CWorld* m_world = nullptr;
    ModalDriver m_driver;
    MessageBoxScript m_boxes;
};
