// The editor's application object: starts the editor (options store, log,
// document manager, main frame, command line), hands the active document to
// the frame's windows in its idle pass, and sees every key first.
#pragma once

#include <wx/app.h>

#include <cstdint>

class wxDocManager;
class CMainFrame;
class CWJEditDoc;

class CWJEditApp : public wxApp {
public:
    // The toolkit's start, with the render driver's library loading beside
    // it (CMainFrame::PreloadRenderDriver) from the working directory, the
    // start folder OnInit takes.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // Keys go to the 2D modeller and to the frame's key routing first; the
    // filter never swallows an event.
    int FilterEvent(wxEvent& event) override;

    // One idle pass (bound to the toolkit's idle event).
    void OnIdlePass();
    void OnAppAbout();
    // File > Open while no document handles it: the open dialog, then the
    // document manager opens the chosen file.
    void OnFileOpen();
    // The start's document once the main window is shown: a new one without
    // a path; with one, that file opened from the event loop (the window
    // paints first, the open shows its progress), a new document when it
    // cannot be opened.
    void StartDocument(const wxString& path);
    // Binds the application's commands (About, New, Open) on the application
    // and makes it the last step of the main frame's command routing.
    void BindFrameCommands();

    CMainFrame* m_pMainFrame = nullptr;
    CWJEditDoc* m_pActiveDoc = nullptr;
    wxDocManager* m_pDocManager = nullptr;
    // timeGetTime of the last refresh of the inactive views.
    std::uint32_t m_dwLastInactiveRefresh = 0;

private:
    // Whether null was handed to the frame since the last active document.
    bool m_bNullHandedOut = false;
    bool m_bCommandsBound = false;
    wxString m_strFileArgument;
};
