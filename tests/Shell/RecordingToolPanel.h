// A tool panel that writes "tool:call" into a shared log, for the tests of
// the container and the router.
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

#include <string>
#include <vector>

using Log = std::vector<std::string>;

// Writes "tool:call" into the shared log; counts its own destruction.
class RecordingPanel : public wxPanel, public CToolPanelProtocol {
public:
    RecordingPanel(wxWindow* pParent, int tool, Log* log, int* destroyed)
        : wxPanel(pParent, wxID_ANY), m_tool(tool), m_log(log), m_destroyed(destroyed) {}
    ~RecordingPanel() override { ++*m_destroyed; }
    void SetToolState(int state) override { Add("state" + std::to_string(state)); }
    void SetDocument(CWJEditDoc* pDoc) override { Add(pDoc == nullptr ? "doc(null)" : "doc"); }
    void OnViewMouseMove(unsigned, int, int, int, int) override { Add("move"); }
    void OnViewLButtonDown(unsigned, int, int) override { Add("press"); }
    void OnViewLButtonUp(unsigned, int, int) override { Add("release"); }
    void OnViewRButtonUp(unsigned, int, int) override { Add("rrelease"); }
    void OnViewLButtonDblClk(unsigned, int, int) override { Add("dblclk"); }
    void OnViewMouseWheel(unsigned, int, int, int) override { Add("wheel"); }
    void OnViewCmdMsg(unsigned, int, wxEvent*, void*) override { Add("cmd"); }
    void OnFrameKeyDown(unsigned) override { Add("key"); }

private:
    void Add(const std::string& call) { m_log->push_back(std::to_string(m_tool) + ":" + call); }
    int m_tool;
    Log* m_log;
    int* m_destroyed;
};

