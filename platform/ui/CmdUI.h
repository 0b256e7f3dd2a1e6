// Menu commands and their update passes through a chain of command targets.
//
// A command (wxEVT_MENU) or a menu item's update (wxEVT_UPDATE_UI) is offered
// to each target of a chain in order; the first target whose own Bind-ed
// handlers take it (handle it without Skip) ends the walk. Handlers are
// Bind-ed; event tables are not searched.
//
// An update handler gets a CmdUI: Enable, SetCheck. When no update handler of
// the chain enabled or disabled the item, the item is enabled when some
// target of the chain has a command handler for its id and greyed when none
// has (so an update handler that does nothing leaves a handled item enabled
// and its tick as it was). A greyed item's accelerator runs nothing: the
// toolkit runs the update pass of a menu before its accelerator acts.
#pragma once

#include <wx/event.h>

#include <functional>
#include <initializer_list>

namespace ui {

class CmdUI {
public:
    explicit CmdUI(wxUpdateUIEvent& event) : m_nID(event.GetId()), m_event(event) {}

    // The item's command id.
    const int m_nID;

    void Enable(bool bOn = true) { m_event.Enable(bOn); }
    // 0 clears the tick; any other value sets it.
    void SetCheck(int nCheck = 1) { m_event.Check(nCheck != 0); }

    wxUpdateUIEvent& GetEvent() { return m_event; }

    // Binds an update handler for the id on the target.
    static void Bind(wxEvtHandler& target, int id, std::function<void(CmdUI*)> handler);

    // The first target (nulls skipped) whose own handlers take the event; true
    // when one did.
    static bool Route(wxEvent& event, std::initializer_list<wxEvtHandler*> targets);
    // Whether the target has a Bind-ed command handler for the id (a handler
    // of a range of ids or of every id counts).
    static bool HasCommandHandler(const wxEvtHandler& target, int id);
    // The rule for an update that no handler enabled or disabled: enabled
    // when one of the targets (nulls skipped) has a command handler for the
    // event's id, greyed otherwise. An update whose state was set stays.
    static void ApplyAutoEnable(wxUpdateUIEvent& event, std::initializer_list<const wxEvtHandler*> targets);

private:
    wxUpdateUIEvent& m_event;
};

}  // namespace ui
