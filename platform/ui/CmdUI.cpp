/*
 * Looks through the Bind-ed entries of event handlers to find out who takes a command or an
 * update. Route gives the event to the targets, and an update handler sees it wrapped in a CmdUI.
 * ApplyAutoEnable belongs after Route, because it settles only the enabled state that those
 * handlers left open, by asking HasCommandHandler about the targets.
 */
#include "platform/ui/CmdUI.h"

namespace ui {

namespace {

// The toolkit's id rule of a handler entry: every id, one id, or a range.
bool EntryMatches(const wxEventTableEntryBase& entry, int id) {
    if (entry.m_id == wxID_ANY) return true;
    if (entry.m_lastId == wxID_ANY) return entry.m_id == id;
    // Both ends belong to the range: 100 to 105 takes 100 and 105 but not 106.
    return id >= entry.m_id && id <= entry.m_lastId;
}

}  // namespace

void CmdUI::Bind(wxEvtHandler& target, int id, std::function<void(CmdUI*)> handler) {
    target.Bind(
        wxEVT_UPDATE_UI,
        [handler = std::move(handler)](wxUpdateUIEvent& event) {
            // Lives only for this call, so the handler must not keep the pointer.
            CmdUI cmdUI(event);
            handler(&cmdUI);
        },
        id);
}

bool CmdUI::Route(wxEvent& event, std::initializer_list<wxEvtHandler*> targets) {
    for (wxEvtHandler* target : targets) {
        // The toolkit's search expects a handler to be bound at all.
        std::size_t cookie = 0;
        if (target == nullptr || target->GetFirstDynamicEntry(cookie) == nullptr) continue;
        if (target->SearchDynamicEventTable(event)) return true;
    }
    return false;
}

bool CmdUI::HasCommandHandler(const wxEvtHandler& target, int id) {
    std::size_t cookie = 0;
    for (const wxDynamicEventTableEntry* entry = target.GetFirstDynamicEntry(cookie); entry != nullptr;
         entry = target.GetNextDynamicEntry(cookie))
        if (entry->m_eventType == wxEVT_MENU && EntryMatches(*entry, id)) return true;
    return false;
}

void CmdUI::ApplyAutoEnable(wxUpdateUIEvent& event, std::initializer_list<const wxEvtHandler*> targets) {
    if (event.GetSetEnabled()) return;
    bool handled = false;
    for (const wxEvtHandler* target : targets)
        if (target != nullptr && HasCommandHandler(*target, event.GetId())) handled = true;
    event.Enable(handled);
}

}  // namespace ui
