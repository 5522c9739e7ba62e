// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's import of rows from another file, and the save, save as and cancel that end it.
#include <algorithm>
#include <utility>

#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguenames.h"
#include "core/editor/tablechange.h"
#include "core/storage/csvchoices.h"
#include "core/storage/tablefile.h"
#include "core/storage/xmlsheet.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/paths.h"
#include "gui/dialogs/csvwindow.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/dialogs/readingloss.h"
#include "gui/dialogs/textrefusal.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/openentry.h"
#include "gui/editor/opentable.h"
#include "gui/widgets/longwork.h"
#include "platform/csvfile.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari {

namespace {

// The catalogue's own tables keep their column files in the program folder; a table from elsewhere keeps
// them beside its main file, where the files window copies them.
Text ColumnFolderOf(const Text& path, const WriteGuard& guardForOtherFiles)
{
    const WriteCheck held = guardForOtherFiles.CheckTarget(path);
    return held.refusal == WriteRefusal::OtherDatabase ? ProgramFolder() : FolderOf(path);
}

// Why an import brought no row: the file could not be read, or what of it was not read.
void TellNoRowsImported(const Text& path, const Outcome& loaded, const TableReading& reading)
{
    if (!loaded) {
        InfoBox("", FormatText(FromUtf8("Не удалось прочитать файл \"%s\": %s.%sСтроки не добавлены."),
                               {path, ProblemText(loaded.Problem()), "\r"}));
        return;
    }
    const Text parts = LostPartsText(reading, false);
    InfoBox("", FormatText(FromUtf8("В файле \"%s\" не прочитано ни одной строки таблицы.%s%sСтроки не "
                                    "добавлены."),
                           {path, parts.empty() ? Text() : FromUtf8("\rНе прочитано:") + parts, "\r"}));
}

// The answer to the method question that reads the file as CSV; a file named ".csv" offers it.
constexpr int kCsvAnswer = 4;

Text OfferedMethod(const Text& path, StorageMethod ownMethod)
{
    const Text name = Lower(FileNameOf(path));
    const bool csv = name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
    return csv ? std::to_string(kCsvAnswer) : MethodText(ownMethod);
}

} // namespace

void EditorWindow::ImportRows()
{
    const Text path = OpenFileDialog();
    if (path.empty())
        return;
    const StorageMethod ownMethod = open_->database.method;
    // The method the file was written in; the field holds the table's own, or CSV for a ".csv" file.
    const Text answer = InputDialog("", {.prompt = FromUtf8("Способ сохранения файла (1, 2 или 4 — CSV):"),
                                         .defaultText = OfferedMethod(path, ownMethod),
                                         .mask = "9"});
    if (NumberOf(answer) == kCsvAnswer) {
        ImportCsvRows(path);
        return;
    }
    // The file is read as a database of its own. Only methods 1 and 2 may be named: any other answer reads
    // it in the table's own method.
    const bool named = NumberOf(answer) == 1 || NumberOf(answer) == 2;
    const OpenDatabase source{.tablePath = path,
                              .method = named ? MethodOf(answer) : ownMethod,
                              .sortColumn = {},
                              .tableLines = {}};
    Table& table = open_->table;
    // A workbook's reading renames the columns and may give them its widths: put back if the rows go.
    const int rowsBefore = table.rowCount;
    ColumnHeads headsBefore = HeadsOf(table);
    Outcome loaded = Outcome::Done();
    TableReading reading;
    {
        // Its progress window goes before anything is asked or told.
        LongWork work(*this, QString::fromUtf8("Чтение файла..."), true, clock_);
        reading = AppendTableFile(table, source, path, SheetChooser(), work.Progress(),
                                  ColumnFolderOf(path, open_->Entry().GuardForOtherFiles()), &loaded);
    }
    // A workbook cannot hold every character rows of text may: asked about with what the reading lost.
    if (ownMethod == StorageMethod::Workbook)
        reading.unwritable = XmlUnwritableCharacters(table);
    if (reading.tooLarge) {
        InfoBox("",
                SheetTooLargeText(path, reading) + FormatText(FromUtf8("%sСтроки не добавлены."), {"\r"}));
        return;
    }
    // Stopped, without a row, or not wanted as it was read: no row is added, and no save is offered.
    const bool noRows = table.rowCount == rowsBefore;
    if (reading.stopped || noRows || !AcceptPartialImport(path, reading)) {
        ShrinkRows(table, rowsBefore);
        table.columnNames = std::move(headsBefore.names);
        table.columnWidths = std::move(headsBefore.widths);
        ShowAllRows(table);
        LayoutWindow();
        if (noRows && !reading.stopped)
            TellNoRowsImported(path, loaded, reading);
        return;
    }
    importStart_.emplace(rowsBefore, std::move(headsBefore));
    LayoutWindow();
    SetCommandMode(false);
}

void EditorWindow::ImportCsvRows(const Text& path)
{
    CsvChoices choices;
    if (const Outcome detected = DetectCsvFile(path, choices); !detected) {
        TellNoRowsImported(path, detected, {});
        return;
    }
    if (!AskCsvChoices(path, choices))
        return;
    Table rows;
    TableReading reading;
    Outcome loaded = Outcome::Done();
    {
        LongWork work(*this, QString::fromUtf8("Чтение файла..."), true, clock_);
        loaded = ReadCsvFile(rows, path, choices, reading, work.Progress());
    }
    if (reading.stopped)
        return;
    if (reading.tooLarge) {
        InfoBox("", CsvTooLargeText(path, reading) + FormatText(FromUtf8("%sСтроки не добавлены."), {"\r"}));
        return;
    }
    if (!loaded || rows.rowCount == 0) {
        TellNoRowsImported(path, loaded, reading);
        return;
    }
    // Columns are taken by position, as from any other file.
    Table& table = open_->table;
    reading.columnsNotTaken = std::max(0, rows.columnCount - table.columnCount);
    if (!AcceptPartialImport(path, reading))
        return;
    if (const Text longer = LongerRowsText(reading); !longer.empty())
        InfoBox("", longer);
    rows.columnCount = std::min(rows.columnCount, table.columnCount);
    const int rowsBefore = table.rowCount;
    importStart_.emplace(rowsBefore, HeadsOf(table));
    MoveRowsIn(table, rows, rowsBefore);
    ShowAllRows(table);
    LayoutWindow();
    SetCommandMode(false);
}

void EditorWindow::SaveImport()
{
    if (TableFileGone()) {
        EndImport(false);
        LayoutWindow();
        SetCommandMode(true);
        return;
    }
    if (ReadAgainInstead(open_->FilesToWrite(open_->database.tablePath)))
        return;
    const std::vector<UnwrittenFile> unwritten = WriteTable(open_->database);
    EndImport(unwritten.empty());
    EndWrite(unwritten);
}

void EditorWindow::EndImport(bool written)
{
    auto start = std::exchange(importStart_, std::nullopt);
    if (!start)
        return;
    TableChange change = TableChange::RowsImported(start->first, std::move(start->second));
    // Written, the rows can be undone like any other change; not written, they are turned back as an undo
    // turns them, so that no later write commits them.
    if (written)
        open_->history.Record(std::move(change));
    else
        change.Reverse(open_->table, open_->database.sortColumn);
}

void EditorWindow::EndWrite(const std::vector<UnwrittenFile>& unwritten)
{
    // What could not be written was turned back: the table in memory is what the files hold.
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
    OpenDatabase& database = open_->database;
    const Text value = StoredFileValue(path, database.method, ProgramPath());
    if (TextRefused(value, KeptIn::Catalogue))
        return;
    // Never the catalogue, the program, another database's file or one of the table's own column files;
    // any other file that is there is replaced only when the user says so.
    if (const WriteCheck check = open_->Guard().CheckNewMainFile(path, open_->table, database.method);
        check.Refused()) {
        InfoBox("", RefusalText(check) + "\r" + FromUtf8("Выберите другое имя файла."));
        return;
    }
    if (ReplacesAnotherFile(path, database.tablePath) &&
        MessageDialog(DialogCaption(), ReplaceQuestion(path), FromUtf8("Да"), FromUtf8("Нет"), "",
                      MessageKind::Question) != MessageAnswer::First)
        return;
    // The column files are written again: not over what another program changed since they were read.
    if (ReadAgainInstead(open_->FilesToWrite(path)))
        return;
    // The table is written to a database of its own at the new file; the catalogue is pointed at it, and
    // the window takes it, only once everything is written there.
    OpenDatabase written{
        .tablePath = path, .method = database.method, .sortColumn = database.sortColumn, .tableLines = {}};
    written.tableLines.SetPacking(database.tableLines.Packing());
    const std::vector<UnwrittenFile> unwritten = WriteTable(written);
    EndImport(unwritten.empty());
    // A table's files are written together or not at all.
    if (unwritten.empty())
        open_->RecordMainFile(std::move(written), value);
    EndWrite(unwritten);
}

void EditorWindow::CancelImport()
{
    ShowStoredTable();
}

void EditorWindow::ShowStoredTable()
{
    RereadTable(open_->table, open_->database, SheetChooser(), &open_->stamps);
    LayoutWindow();
    SetCommandMode(true);
}

} // namespace tabulari
