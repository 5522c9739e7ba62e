// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's import of rows from another file, and the save, save as and cancel that end it.
#include <algorithm>
#include <utility>

#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguenames.h"
#include "core/storage/tablefile.h"
#include "core/storage/xmlsheet.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/readingloss.h"
#include "gui/dialogs/textrefusal.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/openentry.h"
#include "gui/support/application.h"
#include "gui/widgets/longwork.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari {

void EditorWindow::ImportRows()
{
    const Text path = OpenFileDialog();
    if (path.empty())
        return;
    OpenDatabase& database = app_.database;
    const StorageMethod ownMethod = database.method;
    // The method the file was written in; the field holds the table's own.
    const Text answer =
        InputDialog("", FromUtf8("Способ сохранения файла (1 или 2):"), MethodText(ownMethod), "9", 0);
    // Only methods 1 and 2 may be named: any other answer reads the file in the table's own method.
    if (NumberOf(answer) == 1 || NumberOf(answer) == 2)
        database.method = MethodOf(answer);
    Table& table = app_.table;
    // A workbook's reading renames the columns and may give them its widths: put back if the rows go.
    const int rowsBefore = table.rowCount;
    ColumnHeads headsBefore = HeadsOf(table);
    LongWork work(*this, QString::fromUtf8("Чтение файла..."), true, clock_);
    TableReading reading = AppendTableFile(table, database, path, SheetChooser(), work.Progress());
    database.method = ownMethod;
    // A workbook cannot hold every character rows of text may: asked about with what the reading lost.
    if (ownMethod == StorageMethod::Workbook)
        reading.unwritable = XmlUnwritableCharacters(table);
    if (reading.tooLarge) {
        InfoBox("",
                SheetTooLargeText(path, reading) + FormatText(FromUtf8("%sСтроки не добавлены."), {"\r"}));
        return;
    }
    // Stopped, or not wanted as it was read: no row is added.
    if (reading.stopped || !AcceptPartialImport(path, reading)) {
        ShrinkRows(table, rowsBefore);
        table.columnNames = std::move(headsBefore.names);
        table.columnWidths = std::move(headsBefore.widths);
        ShowAllRows(table);
        LayoutWindow();
        return;
    }
    importStart_.emplace(rowsBefore, std::move(headsBefore));
    LayoutWindow();
    SetCommandMode(false);
}

void EditorWindow::SaveImport()
{
    if (ReadAgainInstead(FilesToWrite(app_.database.tablePath)))
        return;
    const std::vector<UnwrittenFile> unwritten = WriteTable();
    RecordImport();
    EndWrite(unwritten);
}

void EditorWindow::RecordImport()
{
    // The rows stay in the table, written or not, and can be undone like any other change.
    if (auto start = std::exchange(importStart_, std::nullopt))
        history_.Record(TableChange::RowsImported(start->first, std::move(start->second)));
}

void EditorWindow::EndWrite(const std::vector<UnwrittenFile>& unwritten)
{
    // What could not be written stays in memory and on screen rather than being read back without it.
    if (unwritten.empty()) {
        ShowStoredTable();
    } else {
        LayoutWindow();
        SetCommandMode(true);
    }
    TellUnwritten(unwritten);
}

void EditorWindow::SaveImportAs()
{
    const Text path = SaveFileDialog();
    if (path.empty())
        return;
    OpenDatabase& database = app_.database;
    const Text value = StoredFileValue(path, database.method, ProgramPath());
    if (TextRefused(value, KeptIn::Catalogue))
        return;
    // Never the catalogue, the program, another database's file or one of the table's own column files;
    // any other file that is there is replaced only when the user says so.
    if (const WriteCheck check = Guard().CheckNewMainFile(path, app_.table, database.method);
        check.Refused()) {
        InfoBox("", RefusalText(check) + "\r" + FromUtf8("Выберите другое имя файла."));
        return;
    }
    if (ReplacesAnotherFile(path, database.tablePath) &&
        MessageDialog(DialogCaption(), ReplaceQuestion(path), FromUtf8("Да"), FromUtf8("Нет"), "",
                      kQuestionKind) != kFirstButton)
        return;
    // The column files are written again: not over what another program changed since they were read.
    if (ReadAgainInstead(FilesToWrite(path)))
        return;
    // The catalogue is pointed at the new file only once the table is written there.
    const Text oldPath = database.tablePath;
    database.tablePath = path;
    const std::vector<UnwrittenFile> unwritten = WriteTable();
    RecordImport();
    if (std::any_of(unwritten.begin(), unwritten.end(),
                    [&](const UnwrittenFile& file) { return file.path == path; })) {
        database.tablePath = oldPath;
        EndWrite(unwritten);
        return;
    }
    entry_->RecordMainFile(value);
    if (database.method == StorageMethod::Workbook)
        officeLock_ = OfficeLock::Take(path);
    // The table's own main file changed: the guard must know it.
    guard_.reset();
    EndWrite(unwritten);
}

void EditorWindow::CancelImport()
{
    ShowStoredTable();
}

void EditorWindow::ShowStoredTable()
{
    RereadTable(app_.table, app_.database, SheetChooser(), &app_.stamps);
    LayoutWindow();
    SetCommandMode(true);
}

} // namespace tabulari
