// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the table the window opens: at once when it is small, on another thread behind its first rows
// when it is large.

#include <algorithm>
#include <array>

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/dialogs/readingloss.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/mainfilechecks.h"
#include "gui/editor/opentable.h"
#include "gui/editor/wholetablereading.h"
#include "gui/widgets/longwork.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

// The commands that change the table or need all of it.
std::array<QPushButton*, 12> WaitingCommands(const EditorWindow& window)
{
    const EditorControls& c = window.Controls();
    return {c.addColumnButton, c.changeColumnButton, c.deleteColumnButton, c.sortButton,
            c.undoButton,      c.redoButton,         c.addRowButton,       c.changeRowButton,
            c.deleteRowButton, c.findButton,         c.duplicatesButton,   c.importButton};
}

// Tells EndReadingWhole whether the fields built for the first rows still fit the whole table.
bool SameColumns(const Table& one, const Table& other)
{
    const auto heads = [](const Table& table, const TextList& list) {
        // Just the first columnCount items are compared; both lists must hold at least that many,
        // as the iterators are not checked.
        return TextList(list.begin(), list.begin() + table.columnCount);
    };
    return one.columnCount == other.columnCount &&
           heads(one, one.columnNames) == heads(other, other.columnNames) &&
           heads(one, one.columnWidths) == heads(other, other.columnWidths);
}

} // namespace

bool EditorWindow::LoadTableToShow()
{
    OpenDatabase& database = open_->database;
    database.tableLines.clear();
    if (TableBytes(database) > readAhead_.fromBytes) {
        open_->table = ReadTableHead(database, readAhead_.headBytes);
        readWholeNext_ = true;
        tableRead_ = true;
        return true;
    }
    LongWork work(*this, QString::fromUtf8("Чтение файла..."), true, clock_);
    if (const Outcome loaded =
            LoadTableLines(database.tableLines, database.tablePath, database.method, work.Progress());
        !loaded) {
        database.tableLines.clear();
        // The user would not wait: nothing opens, and nothing is said.
        if (work.Stopped() || MainFileUnreadable(database.tablePath, loaded, Caption()))
            return false;
        ReportMainFileMissing(database.tablePath, Caption());
    }
    return ReadTableToShow();
}

bool EditorWindow::ReadTableToShow()
{
    LongWork work(*this, QString::fromUtf8("Чтение таблицы..."), true, clock_);
    const TableReading reading =
        RereadTable(open_->table, open_->database, SheetChooser(), &open_->stamps, work.Progress());
    // The user would not wait: nothing opens, and nothing is said.
    if (reading.stopped) {
        ClearTable(open_->table);
        return false;
    }
    if (!ReadingAccepted(reading)) {
        ClearTable(open_->table);
        return false;
    }
    tableRead_ = true;
    return true;
}

bool EditorWindow::ReadingAccepted(const TableReading& reading) const
{
    const Text& file = open_->database.tablePath;
    if (reading.tooLarge) {
        InfoBox("", SheetTooLargeText(file, reading) +
                        FormatText(FromUtf8("%sБаза данных \"%s\" не открыта."), {"\r", Caption()}));
        return false;
    }
    return AcceptLoss(file, reading);
}

void EditorWindow::StartReadingWhole()
{
    wholeReading_ = std::make_unique<WholeTableReading>(open_->database, SheetChooser(),
                                                        readAhead_.beforeReading, nullptr);
    connect(wholeReading_.get(), &WholeTableReading::Finished, this, &EditorWindow::EndReadingWhole);
    // The rows shown may be of another worksheet than the one the user is about to choose.
    connect(wholeReading_.get(), &WholeTableReading::SheetToChoose, this, [this] {
        ClearTable(open_->table);
        RebuildFields(false);
    });
    SetReading(true);
}

void EditorWindow::ShowReadingProgress()
{
    if (!wholeReading_)
        return;
    const WholeTableReading::Progress progress = wholeReading_->Now();
    // At least 1, so that an unknown or empty whole does not divide by zero.
    const std::int64_t whole = std::max<std::int64_t>(progress.whole, 1);
    // Capped at 1000 even if done passes whole. For 1234 of 5000 the bar gets 246 and the status
    // shows 24 %.
    const int permille = static_cast<int>(std::min<std::int64_t>(progress.done, whole) * 1000 / whole);
    readingBar_->setValue(permille);
    SetStatus(FormatText(FromUtf8(progress.loading ? "Чтение файла: %s %" : "Чтение таблицы: %s %"),
                         {std::to_string(permille / 10)}));
}

void EditorWindow::EndReadingWhole()
{
    if (!wholeReading_)
        return;
    WholeTable whole = wholeReading_->Take();
    // Not deleted here: this runs on its signal.
    wholeReading_.release()->deleteLater();
    SetReading(false);
    OpenDatabase& database = open_->database;
    if (!whole.loaded) {
        InfoBox("",
                FormatText(FromUtf8("Не удалось прочитать файл \"%s\": %s.%sБаза данных \"%s\" не открыта."),
                           {database.tablePath, ProblemText(whole.loaded.Problem()), "\r", Caption()}));
    }
    // Asked before any command can write over the file.
    if (!whole.loaded || !ReadingAccepted(whole.reading)) {
        ClearTable(open_->table);
        reject();
        return;
    }
    open_->stamps.Adopt(whole.stamps);
    database.tableLines = std::move(whole.lines);
    const bool sameColumns = SameColumns(open_->table, whole.table);
    open_->table = std::move(whole.table);
    if (sameColumns)
        LayoutWindow();
    else
        RebuildFields(false);
}

void EditorWindow::StopReading()
{
    if (!wholeReading_)
        return;
    wholeReading_.reset();
    SetReading(false);
    ClearTable(open_->table);
}

// Switches the window between waiting and ready. StartReadingWhole sets wholeReading_ before
// calling this with true, as the progress shown at once needs it.
void EditorWindow::SetReading(bool reading)
{
    const QString waits = QString::fromUtf8(
        "Таблица еще не прочитана до конца: команда станет доступна, когда чтение закончится.");
    for (QPushButton* command : WaitingCommands(*this)) {
        command->setEnabled(!reading);
        if (reading) {
            // emplace keeps a hint already stored, so a second call with true would not save the
            // waiting text as the button's own.
            hintsBeforeReading_.emplace(command, command->toolTip());
            command->setToolTip(waits);
        } else if (const auto hint = hintsBeforeReading_.find(command); hint != hintsBeforeReading_.end())
            command->setToolTip(hint->second);
    }
    // Emptied so that the next reading stores the hints as they are then.
    if (!reading)
        hintsBeforeReading_.clear();
    readingBar_->setVisible(reading);
    stopReadingButton->setVisible(reading);
    if (reading) {
        readingBar_->setValue(0);
        readingTimer_->start();
        ShowReadingProgress();
        return;
    }
    readingTimer_->stop();
    // The loop enabled undo and redo whatever the history holds; this sets their state and hints
    // from it again, so it must come after the loop.
    ShowHistory();
}

} // namespace tabulari
