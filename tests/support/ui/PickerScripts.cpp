/*
 * Each script puts its own handler in place of the current one for as long as it lives and
 * restores the previous one on destruction. Scripts of the same kind must therefore end in reverse
 * order of creation, or a handler pointing at a dead script comes back.
 */
#include "tests/support/ui/PickerScripts.h"

#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

ChooseColorScript::ChooseColorScript() {
    m_previous = ui::SetChooseColorHandler([this](const ui::Rgb& initial, ui::Rgb& chosen) {
        // Recorded before the queue is checked, so an unscripted call shows up too.
        m_calls.push_back(initial);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unscripted colour dialog";
            return win32::IDCANCEL;
        }
        const std::optional<ui::Rgb> answer = m_answers.front();
        m_answers.pop_front();
        // A cancel leaves `chosen` untouched.
        if (!answer) return win32::IDCANCEL;
        chosen = *answer;
        return win32::IDOK;
    });
}

ChooseColorScript::~ChooseColorScript() {
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted colour answer(s) unused";
    ui::SetChooseColorHandler(std::move(m_previous));
}

BrowseForFolderScript::BrowseForFolderScript() {
    m_previous = ui::SetBrowseForFolderHandler([this]() {
        ++m_calls;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unscripted folder picker";
            return std::string();
        }
        std::string answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

BrowseForFolderScript::~BrowseForFolderScript() {
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted folder answer(s) unused";
    ui::SetBrowseForFolderHandler(std::move(m_previous));
}
