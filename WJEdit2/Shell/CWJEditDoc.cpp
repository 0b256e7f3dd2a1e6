#include "WJEdit2/Shell/CWJEditDoc.h"

CWJEditDoc::CWJEditDoc() {
    for (const NumericOption& option : kNumericOptions) {
        if (option.byteField != nullptr) this->*option.byteField = static_cast<std::uint8_t>(option.defaultValue);
        else this->*option.intField = option.defaultValue;
    }
}

CWJEditDoc::~CWJEditDoc() = default;

int CWJEditDoc::GetSelectionModeFromFlags(bool shift, bool ctrl) {
    if (ctrl && !shift) return 2;
    if (shift && !ctrl) return 3;
    return 1;
}
