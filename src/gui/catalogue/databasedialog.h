// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The new-database dialog: a name, a password typed twice and a storage method. It changes nothing: the
// catalogue window gets the answer and acts on it once confirmed.
#pragma once

#include <QDialog>

#include "core/storage/storagemethod.h"
#include "core/text/text.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tabulari {

struct DatabaseQuestion {
    Text label1, label2, label3;
    Text name, password, passwordAgain;
    StorageMethod method = StorageMethod::ColumnFiles;
    bool nameEnabled = true, passwordEnabled = true, passwordAgainEnabled = true;
};

struct DatabaseAnswer {
    bool confirmed = false;
    Text name, password, passwordAgain;
    StorageMethod method = StorageMethod::ColumnFiles;
};

// Said under the password fields: the password keeps this program's windows out, and nothing else.
inline constexpr const char* kPasswordNote =
    "Пароль закрывает базу только в этой программе: файлы не шифруются, другие программы их прочтут.";

// The new-database dialog's controls, which the dialog makes and its own code uses by name. Others read
// and press them only through DatabaseDialog::Controls(), as the tests do.
struct DatabaseDialogControls {
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLabel* passwordAgainLabel = nullptr;
    QLineEdit* passwordAgainEdit = nullptr;
    QLabel* passwordNote = nullptr; // what the password does and does not do
    QLabel* methodLabel = nullptr;
    QRadioButton* columnFilesButton = nullptr;
    QRadioButton* tagLinesButton = nullptr;
    QRadioButton* workbookButton = nullptr;
    QPushButton* okButton = nullptr;     // OK, the default button
    QPushButton* cancelButton = nullptr; // Отмена
};

class DatabaseDialog : public QDialog, private DatabaseDialogControls
{
    Q_OBJECT

public:
    // The window's controls, for reading and pressing them; none can be replaced from outside.
    const DatabaseDialogControls& Controls() const { return *this; }

    DatabaseDialog();

    // Fills the dialog, shows it modally and reads it back however it was closed; confirmed only by "OK".
    DatabaseAnswer AskDatabase(const DatabaseQuestion& question);

    bool dialogConfirmed = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Confirm();
    void Cancel();
    // The radio button that offers `method`, and the method whose button is checked.
    QRadioButton* MethodButton(StorageMethod method) const;
    StorageMethod CheckedMethod() const;
};

} // namespace tabulari
