#pragma once

#include <wx/frame.h>

// The editor's main window.
class CMainFrame : public wxFrame {
public:
    CMainFrame();
};
