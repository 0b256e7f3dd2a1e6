// The main frame of ToolsPagesFixture with the real panel of one tool in
// place of its recording one, and the steps a user takes on a panel: its
// picture buttons, its fields (text then focus loss), its trackbars, check
// boxes and radio buttons, and the view events as the views hand them to
// the router.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/uiaction.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// A real click on a tool panel's picture button, once it is on the screen
// and enabled: the pointer moved to its middle, then pressed and released.
inline void ClickPanelButton(wxUIActionSimulator& sim, CToolPanel& panel, int control) {
    wxWindow* button = panel.GetButton(control);
    ASSERT_NE(button, nullptr) << control;
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); })) << control;
    sim.MouseMove(button->ClientToScreen(wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2)));
    PumpPending();
    sim.MouseClick();
    PumpPending();
}

template <class Panel, int Tool>
class ToolPanelTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrame());
    }
    void TearDown() override {
        if (m_madeByTest && m_panel != nullptr) m_panel->SetDocument(nullptr);
        ToolsPagesTest::TearDown();
    }
    // The panel of a fixture whose tool number (0) makes none: made by the
    // test in the panel area with the tool's place shown, on the document and
    // in tool state 1; taken off the document at the end.
    Panel* MakeInPlaceOf(int tool) {
        m_container->ShowPanel(tool, 1);
        auto* panel = new Panel(m_container->GetPlaceholder());
        panel->m_pContainer = m_container;
        panel->SetDocument(m_doc.get());
        panel->Show();
        panel->SetToolState(1);
        m_panel = panel;
        m_madeByTest = true;
        return panel;
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        if (tool != Tool) return ToolsPagesTest::MakePanel(parent, tool);
        m_panel = new Panel(parent);
        return CToolPanelContainer::Panel{m_panel, m_panel};
    }
    template <class T = wxWindow>
    T* Control(int id) const {
        return dynamic_cast<T*>(ui::DataExchange::FindControl(*m_panel, id));
    }
    // A click on an enabled picture button, as the button sends it.
    void Press(int control) {
        ui::BitmapButton* button = m_panel->GetButton(control);
        ASSERT_NE(button, nullptr) << control;
        ASSERT_TRUE(button->IsEnabled()) << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // Text typed into a field (a numeric field or a plain one with a
    // commit), then the field left.
    void Type(int id, const char* text) {
        auto* field = Control<wxTextCtrl>(id);
        ASSERT_NE(field, nullptr) << id;
        field->ChangeValue(text);
        ui::CommitField(*field);
    }
    std::string Text(int id) const { return Control<wxTextCtrl>(id)->GetValue().utf8_string(); }
    // The trackbar moved to the position by the user.
    void Scroll(int id, int position) {
        auto* slider = Control<wxSlider>(id);
        ASSERT_NE(slider, nullptr) << id;
        slider->SetValue(position);
        wxCommandEvent scroll(wxEVT_SLIDER, id);
        scroll.SetEventObject(slider);
        scroll.SetInt(position);
        slider->ProcessWindowEvent(scroll);
    }
    int Position(int id) const { return Control<wxSlider>(id)->GetValue(); }
    void Check(int id, bool on) {
        auto* box = Control<wxCheckBox>(id);
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        click.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(click);
    }
    void ChooseRadio(int id) {
        auto* radio = Control<wxRadioButton>(id);
        ASSERT_NE(radio, nullptr) << id;
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, id);
        click.SetEventObject(radio);
        radio->ProcessWindowEvent(click);
    }
    // A drag in the active (top) view from one pixel to another, then the
    // release; the engine's picked point follows the cursor on the ground
    // plane at m_fGround, as the views' own pick leaves it.
    void Drag(wxPoint from, wxPoint to) {
        Aim(from);
        ViewMove(0, from.x, from.y, 0, 0);
        ViewPress(win32::MK_LBUTTON, from.x, from.y);
        Aim(to);
        ViewMove(win32::MK_LBUTTON, to.x, to.y, to.x - from.x, to.y - from.y);
        ViewRelease(0, to.x, to.y);
    }
    void Aim(wxPoint pixel) {
        m_engine->pickedWorldPoint =
            WorldPoint(static_cast<float>(pixel.x - 400) / 20.0f, m_fGround, static_cast<float>(300 - pixel.y) / 20.0f);
    }
    // A grid object as the views leave it after drawing it: drawn and
    // pickable, its average normal known.
    static CWJObject* Shown(CWJObject* object) {
        object->m_frameVisible = object->m_picked = object->m_secondView = 1;
        for (int i = 0; i < object->GetPatchNum(); ++i)
            if (CPolygonsGrid* grid = object->GetPatch(i)->GetPolygonsGrid()) grid->CalcAverageNormal();
        return object;
    }
    float m_fGround = 0.0f;
    // The top view's pixel of a world point on the ground plane.
    static wxPoint Pixel(float x, float z) {
        return wxPoint(static_cast<int>(400.0f + 20.0f * x), static_cast<int>(300.0f - 20.0f * z));
    }
    std::vector<std::int32_t> ButtonWords() const { return m_panel->GetButtonStates(); }
    // The captions of the panel's group boxes, in window order.
    std::vector<std::string> GroupBoxes() const {
        std::vector<std::string> captions;
        const std::function<void(const wxWindow&)> walk = [&](const wxWindow& window) {
            for (const wxWindow* child : window.GetChildren()) {
                if (const auto* box = dynamic_cast<const wxStaticBox*>(child))
                    captions.push_back(box->GetLabel().utf8_string());
                walk(*child);
            }
        };
        walk(*m_panel);
        return captions;
    }
    // The hidden (closed) flag of every polygon of the main grids of the
    // object's patches, in patch order: what the views and the picking skip.
    static std::vector<int> HiddenFlags(const CWJObject* object) {
        std::vector<int> flags;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
            for (int i = 0; i < grid->GetPolygonNum(); ++i) flags.push_back(grid->GetPolygon(i)->m_closed);
        }
        return flags;
    }
    // Whether the perspective views can draw the object: it has its render
    // sets (the draw passes skip an object without them).
    static bool HasRenderSets(const CWJObject* object) {
        return object != nullptr && object->m_renderSetPrepared != 0;
    }
    // One row of a table of tool states: the act, then the button words, run
    // state and tool mode it leaves.
    struct ToolStateStep {
        const char* what;
        std::function<void()> act;
        std::vector<std::int32_t> words;
        int runState;
        int toolMode;
    };
    // Takes the steps in order; each of the run controls is enabled only
    // while the run state is 2.
    void CheckToolStates(std::initializer_list<ToolStateStep> steps, std::initializer_list<int> runControls = {}) {
        for (const ToolStateStep& step : steps) {
            step.act();
            EXPECT_EQ(ButtonWords(), step.words) << step.what;
            EXPECT_EQ(m_panel->GetRunState(), step.runState) << step.what;
            EXPECT_EQ(m_container->GetToolMode(), step.toolMode) << step.what;
            for (int id : runControls)
                EXPECT_EQ(Control(id)->IsEnabled(), step.runState == 2) << step.what << ", control " << id;
        }
    }

    Panel* m_panel = nullptr;
    bool m_madeByTest = false;
};

// Every control point of every spline surface of the world, and every grid
// vertex of every main grid, in list order: a bitwise picture of the terrain.
inline std::vector<std::uint32_t> TerrainBits(CWorld& world) {
    std::vector<std::uint32_t> bits;
    const auto add = [&](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    };
    for (CWJObject* object = world.GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            if (CSplineSurface* surface = patch->GetSplineSurface()) {
                for (int i = 0; i < surface->GetPointNum(); ++i) {
                    const CSpaceVertex* p = surface->GetControlPointByIndex(i);
                    add(p->x), add(p->y), add(p->z);
                }
            }
            if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
                for (int i = 0; i < grid->GetVertexNum(); ++i) {
                    const CSpaceVertex* v = grid->GetVertex(i);
                    add(v->x), add(v->y), add(v->z);
                }
            }
        }
    }
    return bits;
}
