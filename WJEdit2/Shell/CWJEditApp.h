#pragma once

#include <wx/app.h>

class CMainFrame;

// The editor's application object: starts the editor and runs its loop.
class CWJEditApp : public wxApp {
public:
    bool OnInit() override;

    CMainFrame* m_pMainFrame = nullptr;
};

wxDECLARE_APP(CWJEditApp);
