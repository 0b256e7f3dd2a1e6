// Answers the colour dialog and the folder picker from inside a test, as
// MessageBoxScript answers message boxes: answers in order, every call
// recorded; a call with no answer queued fails the test (and cancels), an
// answer left unused fails it when the script goes.
#pragma once

#include "platform/ui/BrowseForFolder.h"
#include "platform/ui/ChooseColor.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ChooseColorScript {
public:
    ChooseColorScript();
    ~ChooseColorScript();
    ChooseColorScript(const ChooseColorScript&) = delete;
    ChooseColorScript& operator=(const ChooseColorScript&) = delete;

    // The next dialog ends with OK on the colour.
    void Answer(const ui::Rgb& colour) { m_answers.emplace_back(colour); }
    // The next dialog is cancelled.
    void Cancel() { m_answers.emplace_back(std::nullopt); }
    // The initial colour of each dialog opened.
    const std::vector<ui::Rgb>& Calls() const { return m_calls; }

private:
    std::deque<std::optional<ui::Rgb>> m_answers;
    std::vector<ui::Rgb> m_calls;
    ui::ChooseColorHandler m_previous;
};

class BrowseForFolderScript {
public:
    BrowseForFolderScript();
    ~BrowseForFolderScript();
    BrowseForFolderScript(const BrowseForFolderScript&) = delete;
    BrowseForFolderScript& operator=(const BrowseForFolderScript&) = delete;

    // The folder the next picker returns; empty: it is cancelled.
    void Answer(const std::string& folder) { m_answers.push_back(folder); }
    // How many pickers were opened.
    int Calls() const { return m_calls; }

private:
    std::deque<std::string> m_answers;
    int m_calls = 0;
    ui::BrowseForFolderHandler m_previous;
};
