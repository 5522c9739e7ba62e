// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages and modal windows: how the program tells the user something or asks a question with buttons, and
// the responder every question goes through, so that tests answer them instead of a user.
#pragma once

#include <vector>

#include "core/storage/csvchoices.h"
#include "core/text/textlist.h"
#include "gui/dialogs/inputfield.h"
#include "gui/dialogs/messagekind.h"

class QString;
class QWidget;

namespace tabulari {

// Answers the questions of the message functions below and of those in dialogs.h. Installed by tests; when
// none is installed the real dialogs are shown.
class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    // Captions come as the window would show them: an empty one as the application title (the folder
    // picker's excepted, which has its own).
    // Returns the answers (empty on cancel); the dialog function trims them as it trims typed text.
    virtual TextList Input(const Text& caption, const InputFields& fields) = 0;
    // The buttons as the box shows them (empty captions removed); answers as the real box would.
    virtual MessageAnswer Message(const Text& caption, const Text& text, const Text& button1,
                                  const Text& button2, const Text& button3, MessageKind kind) = 0;
    virtual void Info(const Text& caption, const Text& text) = 0;
    // The same boxes for a text that quotes what the user typed, which may hold characters the code page
    // cannot; by default answered as Message and Info are, with those characters as "?".
    virtual MessageAnswer UnicodeMessage(const Text& caption, const QString& text, const Text& button1,
                                         const Text& button2, const Text& button3, MessageKind kind);
    virtual void UnicodeInfo(const Text& caption, const QString& text);
    // Returns true on "OK"; `folder` receives the chosen folder (empty on cancel).
    virtual bool PickFolder(const Text& caption, const Text& text, Text& folder) = 0;
    // Full path chosen in the open-file or save-file dialog, or empty when cancelled.
    virtual Text OpenFileName() = 0;
    virtual Text SaveFileName() = 0;
    // How the CSV file `path` is to be read, `choices` coming as found in it; true on "OK" with `choices`
    // as chosen. By default the choices found are taken.
    virtual bool CsvFileChoices(const Text& path, CsvChoices& choices);
    // A window shown modally through ShowModal (the column chooser, the editor, the files window). It is
    // shown (not modally) before the call and closed after it if still open; the responder may drive it
    // and close it, and returns what the caller should see as the result code.
    virtual int Modal(QWidget* window) = 0;
};

// Installs `responder` for the current scope of a test; nullptr restores the real dialogs.
void SetDialogResponder(DialogResponder* responder);
DialogResponder* CurrentDialogResponder();

// kind picks the picture and the sound (message kinds and answers are in messagekind.h).
MessageAnswer MessageDialog(const Text& caption, const Text& text, const Text& button1, const Text& button2,
                            const Text& button3, MessageKind kind);
void InfoBox(const Text& caption, const Text& text);
// The same for a text that quotes what the user typed as it was typed, any character included.
MessageAnswer UnicodeMessageDialog(const Text& caption, const QString& text, const Text& button1,
                                   const Text& button2, const Text& button3, MessageKind kind);
void UnicodeInfoBox(const Text& caption, const QString& text);

// Shows a window modally (QDialog::exec, or a modal event loop that ends when the window hides); returns the
// dialog's result code, 0 for a window that is not a QDialog.
int ShowModal(QWidget* window);

} // namespace tabulari
