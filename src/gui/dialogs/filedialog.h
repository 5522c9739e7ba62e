// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The toolkit's file dialog, its list of files in Russian: the toolkit writes sizes and dates by the user's
// system locale ("2.93 KiB", "5 Dec 2026"), whatever the program speaks.
#pragma once

#include <QFileDialog>
#include <QIdentityProxyModel>

namespace tabulari {

// The file dialog's list with its sizes ("2,93 кБ") and times of change ("05.12.2026 09:30") written the
// Russian way; everything else as the toolkit gives it.
class RussianFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A file dialog to open (`AcceptOpen`) or save a file, with the Russian list. Whether a file may be replaced
// is the program's to ask, in its own language and only when the file may be written at all.
void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode);

// The file dialog for one file to open or save, set up as SetUpFileDialog does, that takes a typed name as
// it is typed: the toolkit reads double quotes in it as marks around several names, so that `q"t.txt` was
// looked for as `t.txt`.
class OneFileDialog : public QFileDialog
{
public:
    explicit OneFileDialog(QFileDialog::AcceptMode mode);

    // The file chosen, once the dialog was accepted.
    QString ChosenFile() const;
    void accept() override;

private:
    // The typed name's file in the folder shown; empty when the name holds no double quote, which the
    // toolkit reads as it is.
    QString TypedFile() const;
    void TypedNameChanged();

    QString typedChoice_;
};

} // namespace tabulari
