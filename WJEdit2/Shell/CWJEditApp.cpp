#include "WJEdit2/Shell/CWJEditApp.h"

#include "WJEdit2/Shell/CMainFrame.h"

wxIMPLEMENT_APP(CWJEditApp);

bool CWJEditApp::OnInit() {
    if (!wxApp::OnInit()) return false;
    m_pMainFrame = new CMainFrame();
    m_pMainFrame->Maximize(true);
    m_pMainFrame->Show(true);
    return true;
}
