// The presses a user makes on the Tools Panel and in a tool panel, as the
// buttons and fields send them, for the window tests that walk a user's path
// through the real main frame.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>

// A click on a Tools Panel page's button.
inline void PressPageButton(CMainFrame& frame, int page, int control) {
    CToolsPanelPage* p = frame.GetToolsPanelTab()->GetPage(page);
    ASSERT_NE(p, nullptr) << "page " << page;
    const int index = p->FindButtonIndex(control);
    ASSERT_GE(index, 0) << control;
    wxCommandEvent click(wxEVT_BUTTON, control);
    click.SetEventObject(p->GetButton(index));
    p->GetButton(index)->ProcessWindowEvent(click);
}

// The tool's panel in the frame's container.
inline CToolPanel* ToolPanelOf(CMainFrame& frame, int tool) {
    return dynamic_cast<CToolPanel*>(frame.GetToolPanelContainer()->GetPanel(tool));
}

// A click on an enabled picture button of a tool panel.
inline void PressPanel(CToolPanel* panel, int control) {
    ASSERT_NE(panel, nullptr);
    ui::BitmapButton* button = panel->GetButton(control);
    ASSERT_NE(button, nullptr) << control;
    ASSERT_TRUE(button->IsEnabled()) << control;
    wxCommandEvent click(wxEVT_BUTTON, control);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Text typed into a field, then the field left.
inline void TypeIn(wxWindow* window, int id, const std::string& text) {
    ASSERT_NE(window, nullptr);
    auto* field = dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*window, id));
    ASSERT_NE(field, nullptr) << id;
    field->ChangeValue(text);
    ui::CommitField(*field);
}
