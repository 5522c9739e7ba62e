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

// Answers each question either from the current DialogResponder, when there is one, or from a real
// window. The shorter InputDialog overloads only fill in missing arguments and end in the longest
// one, where that choice is made. File names picked by the user pass through ChosenPath, which
// refuses paths the program's encoding cannot hold; names from a responder are returned as they
// come.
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
        // The refusal looks to the caller just like a closed dialog: an empty path.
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

Text InputDialog(const Text& caption, const InputField& field)
{
    TextList results;
    InputDialog(caption, InputFields{field}, results);
    return GetLine(results, 0);
}

void InputDialog(const Text& caption, const InputFields& fields, TextList& results)
{
    InputDialog(caption, fields, {}, results);
}

void InputDialog(const Text& caption, const InputFields& fields, const std::vector<SideButton>& sideButtons,
                 TextList& results)
{
    const InputFields shown = fields.empty() ? InputFields(1) : fields;
    if (DialogResponder* responder = CurrentDialogResponder()) {
        results = Trimmed(responder->Input(ShownCaption(caption), shown));
        return;
    }
    RunInputWindow(caption, shown, sideButtons, results);
}

bool PickFolder(const Text& caption, const Text& text, Text& folder)
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        return responder->PickFolder(caption, text, folder);
    }
    // `folder` goes in as the root of the tree and comes out as the chosen path; on cancel it
    // comes out empty.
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
    // The name may belong to an existing file, and the dialog has not asked about replacing it;
    // that is left to the caller.
    return ChosenPath(RunFileDialog(QFileDialog::AcceptSave));
}

} // namespace tabulari
