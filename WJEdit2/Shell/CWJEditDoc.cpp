#include "WJEdit2/Shell/CWJEditDoc.h"

CWJEditDoc::CWJEditDoc() {
    const int types[6] = {4, 2, 3, 1, 1, 2};
    for (int i = 0; i < 6; ++i) m_cameras[i].SetViewType(types[i]);
    for (const NumericOption& option : kNumericOptions) {
        if (option.byteField != nullptr) this->*option.byteField = static_cast<std::uint8_t>(option.defaultValue);
        else this->*option.intField = option.defaultValue;
    }
}

CWJEditDoc::~CWJEditDoc() = default;

CCamera* CWJEditDoc::GetCamera(int number) {
    if (number < 1 || number > 6) return nullptr;
    return &m_cameras[number - 1];
}

int CWJEditDoc::GetSelectionModeFromFlags(bool shift, bool ctrl) {
    if (ctrl && !shift) return 2;
    if (shift && !ctrl) return 3;
    return 1;
}
