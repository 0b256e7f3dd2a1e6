#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"

CDlgGenerateTextureCoordinate::CDlgGenerateTextureCoordinate(wxWindow* pParent) : ui::Dialog(211, pParent, "Generate Texture Coordinate") {}

bool CDlgGenerateTextureCoordinate::CreateFloating() { return Create(); }
