// Tab "LOD" of the object properties dialog: the object's levels of detail
// (line "-1" the main grids, lines "0" to "2" the level-of-detail grids of
// every patch). Picking a line shows the level's polygon count and starts a
// wire-frame preview that circles the object (15 degrees a second); "Insert"
// makes a level from the one object of another object file, "Delete" frees
// the level in every patch. Temporary patches are neither counted nor drawn.
//
// The preview area is painted from the page's camera: DrawLODFrame only moves
// the camera on by the time since the last frame drawn by any page (one
// process-wide time), and the 150 ms timer and a pick move it and repaint.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "WJEdit2/Shell/PolygonEdges.h"

#include <wx/timer.h>

#include <cstdint>
#include <vector>

class CCamera;
class CDlgObjectProperties;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;
class wxDC;

class CDlgWJObjectLod : public CDlgTabPage {
public:
    enum { IDD = 183 };
    enum {
        IDC_POLYGONS_NUM = 1009,
        IDC_PREVIEW = 1110,
        IDC_INSERT = 1287,
        IDC_DELETE = 1288,
        IDC_LEVEL = 1300,
    };
    enum { kTimerId = 1, kTimerPeriod = 150 };

    CDlgWJObjectLod();
    ~CDlgWJObjectLod() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void ApplyChanges() {}

    void OnSelchangeLevel();
    // Places the camera when there is none, then moves it along its orbit.
    void DrawLODFrame();
    void OnTimer();
    void OnInsert();
    void OnDelete();
    // The preview picture of the picked level into the context: the
    // background over the size, the edges in the context's pen.
    void PaintPreview(wxDC& dc, const wxSize& size);
    // The screen edges of the picked level's polygons as the camera sees them.
    std::vector<SScreenSegment> CollectSegments() const;

    int m_nPolygonsNum = 0;
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
    CCamera* m_pCamera = nullptr;
    // The dialog, told to forget its grid and polygon before levels change.
    CDlgObjectProperties* m_pOwner = nullptr;
    wxTimer m_timer;
    // timeGetTime of the last preview frame of any page; 0: none yet.
    static std::uint32_t s_nLastFrameTime;

protected:
    void BuildLayout() override;

private:
    // The picked line of the level list, -1 for none.
    int PickedLine() const;
    // The patch's grid of the line (the main grid for line 0), or null.
    static CPolygonsGrid* GridOfLine(const class CPatch* patch, int line);
    void CountPolygons();
    void RefreshPreview();
};
