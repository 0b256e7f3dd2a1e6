// The editor program: its application object and the toolkit's entry.
#include "WJEdit2/Shell/CWJEditApp.h"

wxIMPLEMENT_APP(CWJEditApp);
