#include "WJEdit2/Shell/CMainFrame.h"

CMainFrame::CMainFrame() : wxFrame(nullptr, wxID_ANY, "WJEdit 2") {}
