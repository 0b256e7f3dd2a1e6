// The dialog of further editing switches, opened by the strip's "additional
// options of editing" at the cursor. Its controls come with its own work;
// until then it shows nothing and ends as cancelled.
#pragma once

#include <wx/gdicmn.h>

class CWJEditDoc;

class CDlgEditOptions {
public:
    CDlgEditOptions(const wxPoint& position, CWJEditDoc* pDoc) : m_position(position), m_pDoc(pDoc) {}

    int DoModal();

private:
    wxPoint m_position;
    CWJEditDoc* m_pDoc;
};
