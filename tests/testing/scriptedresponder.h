// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A dialog responder for tests: answers the dialog functions from queues of scripted answers and records
// every question. It installs itself for its lifetime (restoring the previous responder after). A question
// with no answer waiting fails the test, and so does an answer still waiting when the responder ends.
// Messages of InfoBox need no answer: they are only recorded.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QString>

#include "core/text/cp1251.h"
#include "gui/dialogs/csvwindow.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"
#include "platform/qtext.h"

namespace tabulari::test {

class ScriptedResponder : public DialogResponder
{
public:
    // The fields' parts, one list each.
    struct InputQuestion {
        Text caption;
        TextList prompts;
        TextList defaults;
        TextList masks;
        std::vector<char> passwordChars;
    };
    struct MessageQuestion {
        Text caption;
        Text text;
        TextList buttons; // as shown: empty captions removed
        MessageKind kind = MessageKind::Error;
        QString shown; // the text as the window shows it, characters outside the code page included
    };
    struct InfoQuestion {
        Text caption;
        Text text;
        QString shown;
    };
    struct FolderQuestion {
        Text caption;
        Text text;
        Text folder;
    };
    struct CsvQuestion {
        Text path;
        CsvChoices found;
    };
    // What a test does with the real CSV window; it presses "OK" or "Отмена".
    using CsvWindowDriver = std::function<void(CsvWindow& window)>;
    // The choices to take, or nothing for a cancel; or a driver of the real window.
    struct CsvAnswer {
        std::optional<CsvChoices> choices;
        CsvWindowDriver driver;
    };
    // What a modal window's driver does with the shown window; returns the result ShowModal gives.
    using ModalDriver = std::function<int(QWidget* window)>;

    ScriptedResponder() : previous_(CurrentDialogResponder()) { SetDialogResponder(this); }
    ~ScriptedResponder() override
    {
        SetDialogResponder(previous_);
        ReportUnused("input", inputAnswers_.size());
        ReportUnused("message", messageAnswers_.size());
        ReportUnused("folder", folderAnswers_.size());
        ReportUnused("open-file", openAnswers_.size());
        ReportUnused("save-file", saveAnswers_.size());
        ReportUnused("modal window", modalDrivers_.size());
        ReportUnused("CSV window", csvAnswers_.size());
    }
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // Answers of the next questions of each kind, in order. Texts are Windows-1251.
    void AnswerInput(TextList answers) { inputAnswers_.push_back(std::move(answers)); }
    void CancelInput() { inputAnswers_.push_back({}); }
    void AnswerMessage(MessageAnswer button) { messageAnswers_.push_back(button); }
    void AnswerFolder(Text folder) { folderAnswers_.push_back(std::move(folder)); }
    void CancelFolder() { folderAnswers_.push_back(std::nullopt); }
    void AnswerOpenFile(Text path) { openAnswers_.push_back(std::move(path)); }
    void AnswerSaveFile(Text path) { saveAnswers_.push_back(std::move(path)); }
    void AnswerModal(ModalDriver driver) { modalDrivers_.push_back(std::move(driver)); }
    // The next CSV window: these choices, or a cancel (nothing). A CSV window without an answer waiting
    // takes the choices found in the file, as "OK" pressed at once would.
    void AnswerCsv(std::optional<CsvChoices> choices) { csvAnswers_.push_back({choices, {}}); }
    void AnswerCsvWindow(CsvWindowDriver driver) { csvAnswers_.push_back({std::nullopt, std::move(driver)}); }

    // Every question, in the order asked, by kind.
    std::vector<InputQuestion> inputs;
    std::vector<MessageQuestion> messages;
    std::vector<InfoQuestion> infos;
    std::vector<FolderQuestion> folders;
    int openFileQuestions = 0;
    int saveFileQuestions = 0;
    std::vector<QWidget*> modalWindows;
    std::vector<CsvQuestion> csvQuestions;
    // The kinds of all questions in order: "input", "message", "info", "folder", "open", "save", "modal",
    // "csv".
    std::vector<std::string> asked;

    TextList Input(const Text& caption, const InputFields& fields) override
    {
        asked.push_back("input");
        InputQuestion& question = inputs.emplace_back();
        question.caption = caption;
        for (const InputField& field : fields) {
            question.prompts.push_back(field.prompt);
            question.defaults.push_back(field.defaultText);
            question.masks.push_back(field.mask);
            question.passwordChars.push_back(field.passwordChar);
        }
        if (inputAnswers_.empty()) {
            ADD_FAILURE() << "unexpected input dialog: " << Shown(caption) << " / "
                          << Shown(GetLine(question.prompts, 0));
            return {};
        }
        return Take(inputAnswers_);
    }

    MessageAnswer Message(const Text& caption, const Text& text, const Text& button1, const Text& button2,
                          const Text& button3, MessageKind kind) override
    {
        return RecordMessage(caption, text, WindowText(text), button1, button2, button3, kind);
    }

    // `text` of a box that quotes typed text has the line breaks of the program's other texts (CR).
    MessageAnswer UnicodeMessage(const Text& caption, const QString& shown, const Text& button1,
                                 const Text& button2, const Text& button3, MessageKind kind) override
    {
        return RecordMessage(caption, ProgramText(shown), shown, button1, button2, button3, kind);
    }

    void Info(const Text& caption, const Text& text) override
    {
        asked.push_back("info");
        infos.push_back({caption, text, WindowText(text)});
    }

    void UnicodeInfo(const Text& caption, const QString& shown) override
    {
        asked.push_back("info");
        infos.push_back({caption, ProgramText(shown), shown});
    }

private:
    static Text ProgramText(const QString& shown)
    {
        return FromQString(QString(shown).replace(QLatin1Char('\n'), QLatin1Char('\r')));
    }

    MessageAnswer RecordMessage(const Text& caption, const Text& text, const QString& shown,
                                const Text& button1, const Text& button2, const Text& button3,
                                MessageKind kind)
    {
        asked.push_back("message");
        TextList buttons;
        for (const Text& button : {button1, button2, button3}) {
            if (!button.empty()) {
                buttons.push_back(button);
            }
        }
        messages.push_back({caption, text, buttons, kind, shown});
        if (messageAnswers_.empty()) {
            ADD_FAILURE() << "unexpected message box: " << Shown(caption) << " / " << Shown(text);
            return MessageAnswer::Third;
        }
        return Take(messageAnswers_);
    }

public:
    bool PickFolder(const Text& caption, const Text& text, Text& folder) override
    {
        asked.push_back("folder");
        folders.push_back({caption, text, folder});
        if (folderAnswers_.empty()) {
            ADD_FAILURE() << "unexpected folder picker: " << Shown(caption) << " / " << Shown(text);
            folder.clear();
            return false;
        }
        const std::optional<Text> answer = Take(folderAnswers_);
        folder = answer.value_or(Text());
        return answer.has_value();
    }

    Text OpenFileName() override
    {
        asked.push_back("open");
        ++openFileQuestions;
        if (openAnswers_.empty()) {
            ADD_FAILURE() << "unexpected open-file dialog";
            return {};
        }
        return Take(openAnswers_);
    }

    Text SaveFileName() override
    {
        asked.push_back("save");
        ++saveFileQuestions;
        if (saveAnswers_.empty()) {
            ADD_FAILURE() << "unexpected save-file dialog";
            return {};
        }
        return Take(saveAnswers_);
    }

    bool CsvFileChoices(const Text& path, CsvChoices& choices) override
    {
        asked.push_back("csv");
        csvQuestions.push_back({path, choices});
        if (csvAnswers_.empty())
            return true;
        const CsvAnswer answer = Take(csvAnswers_);
        if (answer.driver) {
            CsvWindow window(path, choices);
            window.show();
            answer.driver(window);
            if (window.result() != QDialog::Accepted || !window.Choices())
                return false;
            choices = *window.Choices();
            return true;
        }
        if (answer.choices)
            choices = *answer.choices;
        return answer.choices.has_value();
    }

    int Modal(QWidget* window) override
    {
        asked.push_back("modal");
        modalWindows.push_back(window);
        if (modalDrivers_.empty()) {
            ADD_FAILURE() << "unexpected modal window";
            return 0;
        }
        return Take(modalDrivers_)(window);
    }

    // A 1251 text as readable UTF-8, for failure messages.
    static std::string Shown(const Text& text) { return '"' + ToUtf8(text) + '"'; }

private:
    template <typename T> static T Take(std::deque<T>& queue)
    {
        T front = std::move(queue.front());
        queue.pop_front();
        return front;
    }

    static void ReportUnused(const char* kind, std::size_t count)
    {
        if (count != 0) {
            ADD_FAILURE() << count << " scripted " << kind << " answer(s) left unused";
        }
    }

    DialogResponder* previous_;
    std::deque<TextList> inputAnswers_;
    std::deque<MessageAnswer> messageAnswers_;
    std::deque<std::optional<Text>> folderAnswers_;
    std::deque<Text> openAnswers_;
    std::deque<Text> saveAnswers_;
    std::deque<ModalDriver> modalDrivers_;
    std::deque<CsvAnswer> csvAnswers_;
};

} // namespace tabulari::test
