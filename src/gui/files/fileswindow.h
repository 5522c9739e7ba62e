// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files window: lists the files of a database and copies them into a folder. It works on the database
// it is shown, which it keeps while shown; it writes nothing but the copies in the folder the user picks.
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

// The files window's controls, which the window makes and its own code uses by name. Others read and
// press them only through FilesWindow::Controls(), as the tests do.
struct FilesControls {
    QLabel* listLabel = nullptr;
    QListWidget* fileList = nullptr;
    QPushButton* copyButton = nullptr;    // Скопировать
    QPushButton* copyAllButton = nullptr; // Скопировать все
};

class FilesWindow : public QDialog, private FilesControls
{
    Q_OBJECT

public:
    // The window's controls, for reading and pressing them; none can be replaced from outside.
    const FilesControls& Controls() const { return *this; }

    FilesWindow();

    // Shows the files of `database` (its main file loaded, or its lines empty when it could not be) modally
    // under `caption`, the database's shown name. The window keeps the database while it is shown, and
    // nothing of it afterwards.
    void ShowDatabase(const Text& caption, OpenDatabase database);
    // The database shown, while the window is shown; empty otherwise.
    const OpenDatabase& ShownDatabase() const { return database_; }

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

    // The database shown, while the window is.
    OpenDatabase database_;
    std::vector<ListedFile> files_;
    SteadyNow clock_;
};

} // namespace tabulari
