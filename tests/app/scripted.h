// Answers the dialog functions from a script and records what was asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QApplication>

#include "support/dialogs.h"

namespace tabulari {

// A QApplication for window tests, made once per test program.
inline void NeedApplication()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "tabulari-test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

// Constructing one makes it the answerer of the dialog functions, and destroying it takes it away
// again. A test fills the two queues first; a dialog with no answer waiting fails the test but
// still gets a return value, so the code under test runs on.
class ScriptedResponder : public DialogResponder
{
public:
    struct Question {
        Text caption;
        TextList prompts;
        TextList defaults;
        TextList masks;
        std::vector<char> passwordChars;
    };
    struct Info {
        Text caption;
        Text text;
    };

    ScriptedResponder() { SetDialogResponder(this); }
    ~ScriptedResponder() override
    {
        // Unregistered first, so no dialog reaches an object that is going. Answers left over then
        // fail the test: a dialog it expected never came.
        SetDialogResponder(nullptr);
        EXPECT_TRUE(inputs.empty()) << inputs.size() << " input answers left unused";
        EXPECT_TRUE(modals.empty()) << modals.size() << " modal windows never shown";
    }

    // Both queues are used up from the front, in the order the dialogs are expected.
    std::deque<TextList> inputs;
    std::deque<std::function<int(QWidget*)>> modals;
    std::vector<Question> questions;
    std::vector<Info> infos;

    TextList Input(const Text& caption, const TextList& prompts, const TextList& defaults,
                   const TextList& masks, const std::vector<char>& passwordChars) override
    {
        // Recorded before the queue is looked at, so an unexpected question is kept too.
        questions.push_back({caption, prompts, defaults, masks, passwordChars});
        if (inputs.empty()) {
            ADD_FAILURE() << "unexpected input dialog";
            return {};
        }
        TextList answer = inputs.front();
        inputs.pop_front();
        return answer;
    }
    int Message(const Text&, const Text& text, const Text&, const Text&, const Text&, int) override
    {
        ADD_FAILURE() << "unexpected message dialog: " << text;
        return 3;
    }
    void Info(const Text& caption, const Text& text) override { infos.push_back({caption, text}); }
    bool PickFolder(const Text&, const Text&, Text&) override
    {
        ADD_FAILURE() << "unexpected folder picker";
        return false;
    }
    Text OpenFileName() override
    {
        ADD_FAILURE() << "unexpected open-file dialog";
        return {};
    }
    Text SaveFileName() override
    {
        ADD_FAILURE() << "unexpected save-file dialog";
        return {};
    }
    int Modal(QWidget* window) override
    {
        if (modals.empty()) {
            ADD_FAILURE() << "unexpected modal window";
            return 0;
        }
        // Taken off the queue before it runs: a modal window opened from within it then gets the
        // next entry.
        auto drive = modals.front();
        modals.pop_front();
        return drive(window);
    }
};

} // namespace tabulari
