#include "platform/ui/PalettePlacement.h"

#include "platform/ui/WorkArea.h"

#include <wx/clntdata.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace ui {
namespace {

// Marks a palette placed once, with its place until the window manager has
// put it there.
struct PlacedMark : wxClientData {
    explicit PlacedMark(const wxPoint& place) : at(place) {}
    wxPoint at;
    bool pending = true;
};

// The rectangles of the shown top-level windows under the owner, the
// palette excepted: where each was placed if it is not there yet.
void ShownPalettes(wxWindow& owner, const wxWindow& palette, std::vector<wxRect>& rects) {
    for (wxWindow* child : owner.GetChildren()) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(child);
        if (top == nullptr) continue;
        if (top != &palette && top->IsShown()) {
            wxRect rect(top->GetScreenPosition(), OuterSizeOf(*top));
            if (const auto* mark = dynamic_cast<const PlacedMark*>(top->GetClientObject()); mark && mark->pending)
                rect.SetPosition(mark->at);
            rects.push_back(rect);
        }
        ShownPalettes(*top, palette, rects);
    }
}

}  // namespace

void PlaceOnFirstShow(wxTopLevelWindow& palette, wxWindow& area, wxWindow& owner) {
    if (palette.IsShown() || palette.GetClientObject() != nullptr || !area.IsShownOnScreen()) return;
    const wxRect work = WorkAreaOf(area);
    const wxRect target = area.GetScreenRect();
    const int gap = palette.FromDIP(4);
    std::vector<wxRect> others;
    ShownPalettes(owner, palette, others);
    // Down the right edge of the area below each palette it would cover;
    // where the column is full, a column further left.
    const wxSize size = OuterSizeOf(palette);
    wxRect place(wxPoint(target.GetRight() + 1 - gap - size.x, target.y + gap), size);
    for (int tries = 0; tries < 64; ++tries) {
        const auto covered = std::find_if(others.begin(), others.end(),
                                          [&place](const wxRect& other) { return place.Intersects(other); });
        if (covered == others.end()) break;
        place.y = covered->GetBottom() + 1 + gap;
        if (place.GetBottom() > work.GetBottom()) {
            place.x = covered->x - gap - size.x;
            place.y = target.y + gap;
        }
    }
    place.x = std::clamp(place.x, work.x, std::max(work.x, work.GetRight() + 1 - size.x));
    place.y = std::clamp(place.y, work.y, std::max(work.y, work.GetBottom() + 1 - size.y));
    const wxPoint at = place.GetPosition();
    auto* mark = new PlacedMark(at);
    palette.SetClientObject(mark);
    palette.Move(at);
    // A window manager may put a new window where its own rule says: the
    // place is given again once the palette is shown.
    palette.CallAfter([&palette, mark, at] {
        mark->pending = false;
        if (palette.IsShown() && palette.GetPosition() != at) palette.Move(at);
    });
}

}  // namespace ui
