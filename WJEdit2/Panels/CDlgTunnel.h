// The Tunnel tool panel (tool 14): sweeps a picked first contour along a
// picked path (towards a picked second contour of as many points) into a
// tunnel that the tool cuts into the landscape. Each picking button waits
// for a click on a world line (modes 2, 3, 4); the tunnel is built as soon
// as the first contour and the path are held, and every further pick of a
// line or change of a parameter rebuilds it; apply accepts it (or says what
// is missing), cancel removes it and shows the hidden landscape again.
//
// Held lines carry the tool mark (CLine::toolMark 1) until the panel lets go
// of them; then every line is selected as it was before the run's picks.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <cstdint>
#include <utility>
#include <vector>

class CLine;

class CDlgTunnel : public CToolPanel {
public:
    static constexpr int kFirstContour = 1176;
    static constexpr int kPath = 1177;
    static constexpr int kSecondContour = 1178;
    static constexpr int kPathGeometry = 1010;
    // Shown when a build is refused because the clipping by the world left
    // nothing of the tube.
    static constexpr const char* kClippedAwayMessage =
        "Clipping by the world left nothing of the tunnel. Clear \"Clip tunnel by world\" or use more contour "
        "segments.";

    // Shown by "apply the changes" when there is nothing to keep; the run
    // goes on.
    static constexpr const char* kNoContourMessage =
        "The tunnel has no first contour: press \"get first contour of tunnel\" and click the contour line in a "
        "view.";
    static constexpr const char* kNoPathMessage =
        "The tunnel has no path: press \"get path of tunnel\" and click the path line in a view.";
    static constexpr const char* kNoContourNorPathMessage =
        "The tunnel has no first contour and no path: press \"get first contour of tunnel\" and click the contour "
        "line in a view, then \"get path of tunnel\" and click the path line.";
    static constexpr const char* kNothingBuiltMessage =
        "No tunnel could be built from the picked lines: the first contour and the path need two points or more, "
        "and a contour divided by \"Length\" must be longer than one segment.";

    // Made hidden inside the container's panel area.
    explicit CDlgTunnel(wxWindow* pParent);
    ~CDlgTunnel() override;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    // While one of the three picking buttons is pressed.
    bool WaitsForViewPick() const override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // index 0 first contour, 1 path, 2 second contour.
    void OnPickingButton(int index);
    // "apply the changes": the tunnel built is kept and the run ends; with
    // a line missing or nothing built the panel says so and the run goes on.
    void OnButtonApply();
    // Keeps whatever the tool built and ends the run (also when the panel is
    // hidden or the document left).
    void OnApply();
    void OnCancel();
    CLine* GetLine(int index) const { return m_pLines[index]; }

    int m_nContourDivision = 0;  // 0 "Segment", 1 "Length"
    int m_nFirstClosing = 0;     // 0 "First contour seg", 1 "Crossing"
    int m_nEndClosing = 0;
    float m_fContourSegments = 2.0f;
    float m_fContourLength = 4.0f;
    float m_fPathLength = 4.0f;
    float m_fIntensity = 0.0f;
    float m_fMaxOffset = 0.0f;
    int m_nUsePathGeometry = 0;
    float m_fEndClosingSegments = 3.0f;
    float m_fFirstClosingSegments = 3.0f;
    int m_nClipTunnelByWorld = 1;
    int m_nClipWorldByTunnel = 1;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    // First contour and path held, and no second contour or one of as many points.
    bool Matching() const;
    bool CanRebuild() const;
    void StoreToolParameters();
    // At the run's first picking press: the selection of every world line.
    void NoteSelection();
    // The three lines lose their marks and go, from the panel and the tool,
    // and every line gets back the selection noted at the run's start;
    // whether anything changed.
    bool LetGoOfLines();
    // The same, and the views show the lines as they now are.
    void LetGoOfLinesShown();
    // What "apply the changes" cannot do without: a message, or null when a
    // tunnel is built.
    const char* MissingForApply() const;
    void EndRun();

    CLine* m_pLines[3] = {nullptr, nullptr, nullptr};
    // The picks select the line they take and unselect the others; the run
    // gives every line back the selection it had before the first pick.
    std::vector<std::pair<CLine*, std::int32_t>> m_selectionAtStart;
    bool m_bSelectionNoted = false;
};
