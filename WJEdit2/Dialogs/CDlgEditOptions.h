// The edit options: which kinds of elements are shown and editable, the
// polygon rendering mode and the render switches of the document. Opened at
// the cursor by the editing-options strip; every click applies at once (the
// document, the engine, the options file, a redraw), so "Ok" only closes.
#pragma once

#include "platform/ui/Dialog.h"

#include <wx/gdicmn.h>

class CWJEditDoc;

class CDlgEditOptions : public ui::Dialog {
public:
    enum {
        IDD = 123,
        IDC_MODE_NONE = 1053,
        IDC_MODE_FLAT = 1054,
        IDC_MODE_TEXTURING = 1055,
        IDC_MODE_WIREFRAME = 1056,
        IDC_VISIBLE_SPLINE_SURFACE = 1059,
        IDC_VISIBLE_POLYGONS_GRID = 1060,
        IDC_VISIBLE_PRE_WORLD = 1061,
        IDC_VISIBLE_LINES = 1062,
        IDC_OPERATION_SPLINE_SURFACE = 1063,
        IDC_OPERATION_WORLD = 1064,
        IDC_OPERATION_PRE_WORLD = 1065,
        IDC_OPERATION_LINES = 1066,
        IDC_OPERATION_ADDITION = 1067,
        IDC_VISIBLE_ADDITION = 1068,
        IDC_VISIBLE_VERTEX_NORMAL = 1069,
        IDC_VISIBLE_POLYGON_NORMAL = 1070,
        IDC_WIRE_FRAME_ADDED = 1256,
        IDC_LIGHTING = 1257,
        IDC_RENDER_AS_TRIANGLE = 1258,
        IDC_RENDER_BLOCK_CONTOUR = 1259,
        IDC_RENDER_STRING_INFO = 1260,
        IDC_RENDER_BOUNDING_BOX = 1261,
        IDC_RENDER_2D_SCENE = 1262,
        IDC_DONT_DELETE_LANDSCAPE = 1263,
        IDC_DONT_DELETE_ROAD = 1264,
        IDC_OPERATION_LANDSCAPE = 1347,
        IDC_OPERATION_ROAD = 1348,
        IDC_OPERATION_INSERTED = 1349,
        IDC_OPERATION_CLOSED_POLYGONS = 1350,
    };

    // position: the cursor the dialog opens above; the document's options
    // become the members.
    CDlgEditOptions(const wxPoint& position, CWJEditDoc* pDoc);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Reads the controls and writes every option into the document, the
    // engine (and world) and the options file, then redraws; "Landscape",
    // "Road" and "Inserted" enabled only while "World" is ticked. Nothing
    // without document and engine.
    void ApplyOptions();

    int m_nVisibleSplSurfKnotPoints = 0;
    int m_nVisibleSplSurfPolygonsGrid = 0;
    int m_nVisiblePreWorldObject = 0;
    int m_nVisibleLine = 0;
    int m_nVisibleAdditionObject = 0;
    int m_nVisibleVertexNormal = 0;
    int m_nVisiblePolygonNormal = 0;
    int m_nOperationSplSurfKnotPoints = 0;
    int m_nOperationSplSurfPolygonsGrid = 0;
    int m_nOperationLandscapeWJObject = 0;
    int m_nOperationRoadWJObject = 0;
    int m_nOperationInsertedWJObject = 0;
    int m_nOperationClosedPolygons = 0;
    int m_nOperationPreWorldObject = 0;
    int m_nOperationLine = 0;
    int m_nOperationAdditionObject = 0;
    // 0 "None", 1 "Flat", 2 "Texturing", 3 "WireFrame".
    int m_nPolygonMode = 0;
    int m_nWireFrameAdded = 0;
    int m_nLighting = 0;
    int m_nRenderAsTriangle = 0;
    int m_nRenderBlockContourAlways = 0;
    int m_nRenderStringInfo = 0;
    int m_nRenderBoundingBoxObject = 0;
    int m_nRender2DScene = 0;
    int m_nDontDeleteLandscapeObjects = 0;
    int m_nDontDeleteRoadObjects = 0;

protected:
    void BuildLayout() override;

private:
    void OnWorld();

    wxPoint m_position;
    CWJEditDoc* m_pDoc;
};
