#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Dialogs/CDlgAbout.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/KeyTarget.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/PaintNow.h"
#include "platform/ui/ToolkitSetup.h"
#include "platform/ui/Win32Input.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/cmdline.h>
#include <wx/docview.h>
#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

bool CWJEditApp::Initialize(int& argc, wxChar** argv) {
    char folder[4096];
    if (::getcwd(folder, sizeof folder) != nullptr) CMainFrame::PreloadRenderDriver(folder);
    return wxApp::Initialize(argc, argv);
}

bool CWJEditApp::OnInit() {
    ui::SetUpToolkit([](const std::string& line) { LogLine(line.c_str()); });
    if (!wxApp::OnInit()) return false;  // parses the command line
    SetAppDisplayName("WJEdit 2");

    ui::OptionsStore::Open();
    const std::string folder = wxGetCwd().utf8_string();
    if (!SetStartDirectory(folder.c_str())) {
        std::fprintf(stderr, "WJEdit2: the start folder \"%s\" is too long for the log path.\n", folder.c_str());
        std::exit(1);
    }
    LogStart();

    // The command line's file, relative to the start folder.
    wxString path = m_strFileArgument;
    if (!path.empty() && !path.StartsWith("/")) path = wxString::FromUTF8(StartDirectory) + "/" + path;
    // Read on a worker while the main window is made.
    if (!path.empty()) CWJEditDoc::ReadFileAhead(path.utf8_string());

    m_pDocManager = new wxDocManager();
    m_pMainFrame = new CMainFrame(m_pDocManager);
    SetTopWindow(m_pMainFrame);
    if (m_pMainFrame->OnCreate() != 0) std::exit(1);

    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        OnIdlePass();
        event.Skip();
    });
    BindFrameCommands();
    // The one template: every document opens in its single view.
    new wxDocTemplate(m_pDocManager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));

    m_pMainFrame->RestorePlacement();
    m_pMainFrame->Show(true);
    StartDocument(path);
    return true;
}

void CWJEditApp::StartDocument(const wxString& path) {
    if (m_pDocManager == nullptr) return;
    // No argument: a new document.
    if (path.empty()) {
        m_pDocManager->CreateNewDocument();
        return;
    }
    // A file: the window shows first, and the file opens from the event
    // loop, its progress in the progress window; when it cannot be opened
    // (the message was shown), a new document.
    CallAfter([this, path] {
        if (m_pDocManager == nullptr) return;
        if (m_pMainFrame != nullptr) ui::PaintNow(*m_pMainFrame);
        wxDocument* doc = m_pDocManager->CreateDocument(path, wxDOC_SILENT);
        // An open that stopped before the file's objects leaves the file
        // read ahead unused: it is not held for the session.
        CWJEditDoc::ReadFileAhead({});
        if (doc == nullptr) m_pDocManager->CreateNewDocument();
    });
}

int CWJEditApp::OnExit() {
    ui::OptionsStore::Close();
    delete m_pDocManager;
    m_pDocManager = nullptr;
    return wxApp::OnExit();
}

void CWJEditApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("world project or object file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CWJEditApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (!wxApp::OnCmdLineParsed(parser)) return false;
    if (parser.GetParamCount() > 0) m_strFileArgument = parser.GetParam(0);
    return true;
}

int CWJEditApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) && m_pMainFrame != nullptr) {
        const unsigned vk = ui::Win32Input::KeyCode(static_cast<wxKeyEvent&>(event));
        if (vk != 0) {
            if (CDlg2DModeller* modeller = m_pMainFrame->m_p2DModeller.IfMade()) modeller->ProcessKey(vk);
            if (!m_pMainFrame->FocusAllowsKeyRouting(vk)) return Event_Skip;
            // A press the focused control or its panel acts on (a choice, a
            // focus move, a page, the area's scroll) does that alone: it
            // reaches the views only when none of them took it. The releases
            // and the modifiers go at once (the releases only tell the views
            // which modifiers are held).
            if (type == wxEVT_KEY_DOWN && !ui::IsModifierKey(vk)) {
                ui::WhenNoControlActs(static_cast<wxKeyEvent&>(event), [this, vk] {
                    if (m_pMainFrame != nullptr) m_pMainFrame->RouteKeyMessage(true, vk, m_pActiveDoc);
                });
            } else {
                m_pMainFrame->RouteKeyMessage(type == wxEVT_KEY_DOWN, vk, m_pActiveDoc);
            }
        }
    }
    return Event_Skip;
}

void CWJEditApp::OnIdlePass() {
    if (m_pMainFrame == nullptr || IsInsideLongOperation()) return;
    m_pMainFrame->UpdateLockIndicators();
    CWJEditDoc* doc = m_pMainFrame->GetActiveDocument();
    if (doc == nullptr) {
        // Handed out once when the active document becomes none, not on
        // every pass (every paint ends in an idle pass).
        if (!m_bNullHandedOut || m_pActiveDoc != nullptr) {
            m_pActiveDoc = nullptr;
            m_bNullHandedOut = true;
            m_pMainFrame->SetActiveDocument(nullptr);
            m_pMainFrame->SetTitle("WJEdit 2");
        }
        return;
    }
    m_bNullHandedOut = false;
    if (doc == m_pActiveDoc) {
        doc->StoreToolsPanelStates();
    } else {
        m_pActiveDoc = doc;
        m_pMainFrame->SetActiveDocument(doc);
        m_pMainFrame->SetTitle("WJEdit 2 - " + doc->GetUserReadableName());
    }
    if (CToolsPanelTabCtrl* tabs = m_pMainFrame->GetToolsPanelTab()) {
        tabs->CreatePages(doc);
        tabs->OnIdleUpdate();
    }
    if (CDlg2DModeller* modeller = m_pMainFrame->m_p2DModeller.IfMade()) modeller->RedrawIfVisible();
    doc->InvalidateActiveCameraViews();
    const std::uint32_t now = win32::timeGetTime();
    if (now - m_dwLastInactiveRefresh >= 8000u) {
        m_dwLastInactiveRefresh = now;
        doc->InvalidateInactiveViews();
    }
    // The lock indicators' updates take the command routing through the
    // active view: the view input router's beat (the panels' periodic tick).
    for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        wxUpdateUIEvent indicator(id);
        m_pMainFrame->RouteCommand(indicator);
    }
}

void CWJEditApp::BindFrameCommands() {
    // The application's handlers come last in the frame's command routing.
    m_pMainFrame->m_pAppCommands = this;
    if (m_bCommandsBound) return;
    m_bCommandsBound = true;
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, ID_APP_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, ID_FILE_OPEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (m_pDocManager != nullptr) m_pDocManager->CreateNewDocument();
    }, ID_FILE_NEW);
}

void CWJEditApp::OnFileOpen() {
    if (m_pMainFrame == nullptr) return;
    ui::FileDialog dialog(true, "wld", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT,
                          "World Projects (*.wld)|*.wld| WJ Objects(*.wjo)|*.wjo| All Files (*.*)|*.*||", m_pMainFrame);
    if (dialog.DoModal() != win32::IDOK) return;
    if (m_pDocManager != nullptr) m_pDocManager->CreateDocument(wxString::FromUTF8(dialog.GetPathName()), wxDOC_SILENT);
}

void CWJEditApp::OnAppAbout() {
    CDlgAbout about(m_pMainFrame);
    about.DoModal();
}
