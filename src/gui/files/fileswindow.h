// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files window: lists the files of a database and copies them into a folder.
#pragma once

#include <utility>
#include <vector>

#include <QDialog>

#include "core/storage/opendatabase.h"
#include "core/text/workprogress.h"
#include "platform/outcome.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulari {

class WriteGuard;

class FilesWindow : public QDialog
{
    Q_OBJECT

public:
    // The window lists the files of `database` as the caller has filled it before showing the window.
    explicit FilesWindow(const OpenDatabase& database);

    // Shows the window modally under `caption`, the database's shown name.
    void ShowDatabase(const Text& caption);

    QLabel* listLabel;
    QListWidget* fileList;
    QPushButton* copyButton;    // Скопировать
    QPushButton* copyAllButton; // Скопировать все

    // Fills the list and fits the window to it.
    void FillList();
    void CopySelected();
    void FileDoubleClicked();
    void CopyAll();
    // Copies listed file `index` into `folder`; fails, with why, when it could not be copied.
    // What became of one listed file: copied, left as the user or the guard decided, or failed and why.
    struct FileCopy {
        Outcome outcome;
        bool copied;
    };
    static FileCopy Copied(Outcome outcome);
    FileCopy CopyListedFile(const Text& folder, int index, const WriteGuard& guard,
                            const WorkProgress& progress = {});
    // Says that the user stopped the copy at `stoppedFile`, which stays as it was, and what was copied.
    static void TellStoppedCopy(const Text& folder, const Text& stoppedFile, const Text& copied);
    // The clock the copy's progress window goes by.
    void SetClock(SteadyNow now) { clock_ = std::move(now); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ListedFile {
        Text name;
        // Where it is copied from; empty for an entry that names no file.
        Text source;
    };

    void AddFile(const Text& name, const Text& source);
    void FitToList();
    // The folder to copy into; false when the user cancelled or chose none.
    bool AskFolder(Text& folder);
    // Copies the selected file into a folder the user picks; nothing without a selection.
    void CopySelectedFile();
    void CopyFiles(const Text& folder, const std::vector<int>& indexes);

    const OpenDatabase& database_;
    std::vector<ListedFile> files_;
    SteadyNow clock_;
};

} // namespace tabulari
