// A click of the simulated mouse on a tab of a notebook, where the notebook
// says the tab is.
#pragma once

class wxNotebook;

// True once the click was sent; false when the notebook shows no such tab.
bool ClickNotebookTab(wxNotebook* book, int page);
