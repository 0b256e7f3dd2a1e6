// The size and name of a new tiled world: objects and blocks across and
// down, the size of one object, the project's name and the folder it goes
// in. "Create" makes sure the project folder exists (asking before reusing
// one) and ends with 5; the opener builds the world from the members and
// GetProjectFolder(). The working directory never changes.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CDlgNewBaseWorld : public ui::Dialog {
public:
    enum {
        IDD = 160,
        IDC_BROWSE = 1002,
        IDC_PROJECT_NAME = 1039,
        IDC_PROJECT_LOCATION = 1040,
        IDC_WORLD_WIDTH = 1210,
        IDC_WORLD_HEIGHT = 1211,
        IDC_WIDTH_OBJECT_NUM = 1212,
        IDC_HEIGHT_OBJECT_NUM = 1213,
        IDC_WIDTH_BLOCK_NUM = 1214,
        IDC_HEIGHT_BLOCK_NUM = 1215,
        IDC_OBJECT_WIDTH = 1216,
        IDC_OBJECT_HEIGHT = 1217,
        IDC_WIDTH_POLYGON_NUM = 1218,
        IDC_HEIGHT_POLYGON_NUM = 1219,
        IDC_CREATE = 1254,
    };
    // What "Create" ends the dialog with.
    static constexpr int kCreated = 5;

    explicit CDlgNewBaseWorld(wxWindow* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // World width and height from the object size and counts.
    void UpdateWorldSize();
    // location + "/" + name.
    std::string GetProjectFolder() const;

    float m_fWorldWidth = 0.f;
    float m_fWorldHeight = 0.f;
    int m_nWidthObjectNum = 1;
    int m_nHeightObjectNum = 1;
    int m_nWidthBlockNum = 1;
    int m_nHeightBlockNum = 1;
    int m_nObjectWidth = 96;
    int m_nObjectHeight = 96;
    int m_nWidthPolygonNum = 16;
    int m_nHeightPolygonNum = 16;
    std::string m_strProjectName;
    std::string m_strProjectLocation;

protected:
    void BuildLayout() override;

private:
    void ShowWorldSizeWhileTyping();
    void OnCountCommit(int nId, int& nMember);
    void OnBrowse();
    void OnCreate();
};
