#include "WJEdit2/Shell/NewWorldOnScreen.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEdit2/Shell/WorldNumbers.h"
#include "platform/ui/HeldInput.h"
#include "platform/ui/RenderCanvas.h"

#include <wx/app.h>
#include <wx/tracker.h>
#include <wx/weakref.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Wait;
void EndAsTheDocumentGoes(Wait* wait);

// The document a wait is for, until it goes: then the wait ends at once (its
// windows are gone with it), not at the next turn of the event loop.
struct DocumentWatch : wxTrackerNode {
    Wait* wait = nullptr;
    CWJEditDoc* doc = nullptr;
    void OnObjectDestroy() override {
        doc = nullptr;
        EndAsTheDocumentGoes(wait);
    }
};

struct Wait {
    DocumentWatch watch;
    const CWJEditDoc* key = nullptr;
    std::unique_ptr<ui::InputHold> hold;
    // The views that ended a frame since the world was replaced.
    std::vector<const CWJEditSingleView*> ended;
};

// Never destroyed: a wait still open as the program ends is left as it is.
std::vector<std::unique_ptr<Wait>>& Waits() {
    static auto* waits = new std::vector<std::unique_ptr<Wait>>();
    return *waits;
}

// Whether a view of the document still owes the new world's picture. At an
// idle turn of the event loop (no frame being drawn), a view with no frame
// to come owes none: nothing would ever draw it.
bool Owes(const Wait& wait, const CWJEditSingleView& view, bool idle) {
    if (std::find(wait.ended.begin(), wait.ended.end(), &view) != wait.ended.end()) return false;
    const ui::RenderCanvas* canvas = view.GetCanvas();
    if (canvas == nullptr || !canvas->IsShownOnScreen()) return false;
    const wxSize size = canvas->GetSize();
    if (size.x <= 0 || size.y <= 0) return false;
    return !idle || view.IsFramePending();
}

bool Waiting(const Wait& wait, bool idle) {
    CWJEditDoc* doc = wait.watch.doc;
    if (doc == nullptr) return false;
    for (wxView* view : doc->GetViewsVector())
        if (auto* shown = dynamic_cast<CWJEditSingleView*>(view); shown != nullptr && Owes(wait, *shown, idle))
            return true;
    return false;
}

void OnIdle(wxIdleEvent& event);

// The work is over: what the user made up to now, with no turn of the loop
// after it, was aimed at the old picture too; the world's number changes so
// that everything held on the document's windows reaches nothing; the rest
// is given back.
void End(std::unique_ptr<Wait> wait) {
    wait->hold->HoldWaitingInput();
    if (CWJEditDoc* doc = std::exchange(wait->watch.doc, nullptr)) {
        doc->RemoveNode(&wait->watch);
        NumberNewWorld(doc);
    }
    wait->hold.reset();
}

void EndAsTheDocumentGoes(Wait* wait) {
    std::vector<std::unique_ptr<Wait>>& waits = Waits();
    const auto found = std::find_if(waits.begin(), waits.end(),
                                    [wait](const std::unique_ptr<Wait>& one) { return one.get() == wait; });
    if (found == waits.end()) return;
    std::unique_ptr<Wait> gone = std::move(*found);
    waits.erase(found);
    End(std::move(gone));
}

void EndFinished(bool idle) {
    std::vector<std::unique_ptr<Wait>>& waits = Waits();
    for (std::size_t i = 0; i < waits.size();) {
        if (Waiting(*waits[i], idle)) {
            ++i;
            continue;
        }
        std::unique_ptr<Wait> done = std::move(waits[i]);
        waits.erase(waits.begin() + static_cast<std::ptrdiff_t>(i));
        End(std::move(done));
    }
}

void OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Inside a long operation's pump a view may be half-way through its frame.
    if (!IsInsideLongOperation()) EndFinished(true);
}

}  // namespace

void HoldUntilNewWorldShown(CWJEditDoc& doc, std::unique_ptr<ui::InputHold> hold) {
    if (hold == nullptr) return;
    auto wait = std::make_unique<Wait>();
    wait->watch.wait = wait.get();
    wait->watch.doc = &doc;
    doc.AddNode(&wait->watch);
    wait->key = &doc;
    wait->hold = std::move(hold);
    if (!Waiting(*wait, false)) {
        End(std::move(wait));
        return;
    }
    wait->hold->HoldOnTheLoop();
    Waits().push_back(std::move(wait));
    // Bound once for good: a handler let go while the application's
    // handlers are being looked through (a frame is drawn inside one of
    // them) upsets that look.
    static wxWeakRef<wxAppConsole> bound;
    if (wxTheApp != nullptr && bound.get() != wxTheApp) {
        wxTheApp->Bind(wxEVT_IDLE, OnIdle);
        bound = wxTheApp;
    }
}

void NoteViewFrameEnded(const CWJEditSingleView& view) {
    if (Waits().empty()) return;
    const CWJEditDoc* doc = view.GetDocument();
    for (const std::unique_ptr<Wait>& wait : Waits())
        if (wait->key == doc) wait->ended.push_back(&view);
    EndFinished(false);
}

bool AwaitsNewWorldOnScreen(const CWJEditDoc* doc) {
    for (const std::unique_ptr<Wait>& wait : Waits())
        if (wait->key == doc && wait->watch.doc != nullptr) return true;
    return false;
}
