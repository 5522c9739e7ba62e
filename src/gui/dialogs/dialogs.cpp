// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogs.h"

#include <QFileDialog>

#include "core/text/cp1251.h"
#include "gui/dialogs/filedialog.h"
#include "gui/dialogs/folderpicker.h"
#include "gui/dialogs/inputwindow.h"
#include "gui/dialogs/messages.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

TextList Trimmed(TextList answers)
{
    for (Text& answer : answers) {
        answer = TrimSpaces(answer);
    }
    return answers;
}

// A path the program could not write back unchanged is refused rather than stored with "?" in it.
Text ChosenPath(const QString& path)
{
    if (path.isEmpty()) {
        return {};
    }
    const std::optional<Text> text = ExactText(path);
    if (!text) {
        InfoBox(Text(), FromUtf8("Путь к файлу содержит знаки, которых нет в кодировке Windows-1251:\r") +
                            FromQString(path));
        return {};
    }
    return *text;
}

// The file picked, or empty when the dialog was closed.
QString RunFileDialog(QFileDialog::AcceptMode mode)
{
    OneFileDialog dialog(mode);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenFile();
}

} // namespace

Text InputDialog(const Text& caption, const Text& prompt, const Text& mask, char passwordChar)
{
    return InputDialog(caption, prompt, Text(), mask, passwordChar);
}

Text InputDialog(const Text& caption, const Text& prompt, const Text& defaultText, const Text& mask,
                 char passwordChar)
{
    TextList results;
    InputDialog(caption, {prompt}, {defaultText}, {mask}, {passwordChar}, results);
    return GetLine(results, 0);
}

void InputDialog(const Text& caption, const TextList& prompts, const TextList& defaults,
                 const TextList& masks, const std::vector<char>& passwordChars, TextList& results)
{
    InputDialog(caption, prompts, defaults, masks, passwordChars, {}, {}, results);
}

void InputDialog(const Text& caption, const TextList& prompts, const TextList& defaults,
                 const TextList& masks, const std::vector<char>& passwordChars,
                 const TextList& buttonCaptions, const std::vector<ButtonHandler>& buttonHandlers,
                 TextList& results)
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        results = Trimmed(responder->Input(ShownCaption(caption), prompts, defaults, masks, passwordChars));
        return;
    }
    RunInputWindow(caption, prompts, defaults, masks, passwordChars, buttonCaptions, buttonHandlers, results);
}

bool PickFolder(const Text& caption, const Text& text, Text& folder)
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        return responder->PickFolder(caption, text, folder);
    }
    return PickFolderWindow(caption, text, folder);
}

Text OpenFileDialog()
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        return responder->OpenFileName();
    }
    return ChosenPath(RunFileDialog(QFileDialog::AcceptOpen));
}

Text SaveFileDialog()
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        return responder->SaveFileName();
    }
    return ChosenPath(RunFileDialog(QFileDialog::AcceptSave));
}

} // namespace tabulari
