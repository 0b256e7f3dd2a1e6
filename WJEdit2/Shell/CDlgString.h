// A one-line text prompt: the caller sets the prompt and an initial text,
// runs the dialog and reads m_strText after IDOK.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CDlgString : public ui::Dialog {
public:
    enum { IDD = 142, IDC_STRING = 1166, IDC_PROMPT = 1167 };

    explicit CDlgString(wxWindow* pParent = nullptr);

    void SetPrompt(const char* text) { m_strPrompt = text != nullptr ? text : ""; }
    void SetString(const std::string& text) { m_strText = text; }

    std::string m_strPrompt;
    // Filled into the edit box when the dialog opens, read back on OK only.
    std::string m_strText;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    bool OnInitDialog() override;
};
