// The bound of the editor's start to its first frame (ShellFirstFrameBench):
// a bare wx program that shows a maximised frame with one GL canvas and, at
// the canvas's first paint, draws one frame (clear, swap, glFinish). Prints
// the figures' line (FreshProcess.h) with the seconds from its start and
// ends at once.
#include "tests/bench/FreshProcess.h"

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/wx.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

class CBareApp : public wxApp {
public:
    bool OnInit() override {
        // A frame that is never painted does not hold the benchmark forever.
        ::alarm(600);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare");
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        auto* canvas = new wxGLCanvas(frame, attributes);
        m_context = new wxGLContext(canvas);
        canvas->Bind(wxEVT_PAINT, [this, canvas](wxPaintEvent&) {
            wxPaintDC dc(canvas);
            if (!m_context->SetCurrent(*canvas)) std::_Exit(1);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            canvas->SwapBuffers();
            glFinish();
            wjbench::PrintChildFigures(wjbench::SecondsSinceSpawn(), 0.0, 0.0);
            std::fflush(stdout);
            std::_Exit(0);
        });
        frame->Maximize(true);
        frame->Show();
        return true;
    }

private:
    wxGLContext* m_context = nullptr;
};

}  // namespace

wxIMPLEMENT_APP(CBareApp);
