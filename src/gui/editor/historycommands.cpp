// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's undo and redo: every change of the table during an opening, turned back and made again
// through the same checks and the same write as the command that made it.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/cp1251.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/historykey.h"
#include "gui/editor/openentry.h"
#include "gui/editor/opentable.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// What a change is called after "Отменить: " and "Вернуть: ".
Text ChangeName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::AddRow:
        return FromUtf8("добавление строки");
    case ChangeKind::ChangeRow:
        return FromUtf8("изменение строки");
    case ChangeKind::DeleteRow:
        return FromUtf8("удаление строки");
    case ChangeKind::AddColumn:
        return FromUtf8("добавление столбца");
    case ChangeKind::ChangeColumn:
        return FromUtf8("изменение столбца");
    case ChangeKind::DeleteColumn:
        return FromUtf8("удаление столбца");
    case ChangeKind::Sort:
        return FromUtf8("сортировка строк");
    case ChangeKind::Import:
        return FromUtf8("добавление строк из файла");
    }
    return {};
}

// The row commands show the rows anew; the column commands and an import, whose columns may change, the
// fields as well.
bool ChangesColumns(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::AddRow:
    case ChangeKind::ChangeRow:
    case ChangeKind::DeleteRow:
    case ChangeKind::Sort:
        return false;
    case ChangeKind::AddColumn:
    case ChangeKind::ChangeColumn:
    case ChangeKind::DeleteColumn:
    case ChangeKind::Import:
        return true;
    }
    return true;
}

void ShowStep(QPushButton& button, QAction& action, const Text& verb, const TableChange* change,
              const char* keys)
{
    button.setEnabled(change != nullptr);
    action.setEnabled(change != nullptr);
    if (change == nullptr) {
        button.setToolTip({});
        action.setText(ToQString(verb));
        return;
    }
    const QString named = ToQString(verb + ": " + ChangeName(change->Kind()));
    button.setToolTip(named + " (" + keys + ")");
    action.setText(named + "\t" + keys);
}

// The file an undone add made goes with its column, in the same write as the table that no longer names it.
TextList UnmadeFiles(const TableChange& change)
{
    if (const Text& file = change.UnmadeFile(); !file.empty())
        return {file};
    return {};
}

} // namespace

void EditorWindow::UndoChange()
{
    StepHistory(true);
}

void EditorWindow::RedoChange()
{
    StepHistory(false);
}

EditorWindow::ChangeEnd EditorWindow::Commit(TableChange change, AfterWrite after)
{
    // Not written, the change is turned back as an undo turns it: the window shows what the files hold, and
    // no later write commits what the user was told had failed. Read again, the table is the file's.
    const ChangeEnd end =
        WriteChange(after, [&] { change.Reverse(open_->table, open_->database.sortColumn); });
    if (end == ChangeEnd::Written)
        open_->history.Record(std::move(change));
    ForgetTyping();
    ShowHistory();
    return end;
}

void EditorWindow::StepHistory(bool back)
{
    // Imported rows wait for save or cancel: the table in memory is not the one the history knows.
    if (importStart_)
        return;
    Text& sortColumn = open_->database.sortColumn;
    const Text sortBefore = sortColumn;
    const auto step = [&](bool backwards) {
        return backwards ? open_->history.Undo(open_->table, sortColumn)
                         : open_->history.Redo(open_->table, sortColumn);
    };
    const TableChange* change = step(back);
    if (change == nullptr)
        return;
    const ChangeKind kind = change->Kind();
    const Text deletedFile = change->DeletedFile();
    // A change that could not be written is turned again: the window keeps showing what the files hold.
    const auto turnAgain = [&] { step(!back); };
    const ChangeEnd end = kind == ChangeKind::Sort
                              ? WriteSort(change->ReordersRows(), sortBefore, turnAgain)
                              : WriteChange(ChangesColumns(kind) ? AfterWrite::Fields : AfterWrite::Rows,
                                            turnAgain, {}, UnmadeFiles(*change));
    if (end == ChangeEnd::Written && !deletedFile.empty())
        DeleteColumnFile(deletedFile);
    if (end != ChangeEnd::ReadAgain) {
        const char* said = end == ChangeEnd::Written ? (back ? "Отменено: " : "Возвращено: ")
                                                     : (back ? "Не отменено: " : "Не возвращено: ");
        const Text rows = StatusText();
        SetStatus(FromUtf8(said) + ChangeName(kind) + (rows.empty() ? Text() : ". " + rows));
    }
    ForgetTyping();
    ShowHistory();
}

void EditorWindow::ShowHistory()
{
    ShowStep(*undoButton, *undoAction, FromUtf8("Отменить"), open_->history.NextUndo(), "Ctrl+Z");
    ShowStep(*redoButton, *redoAction, FromUtf8("Вернуть"), open_->history.NextRedo(), "Ctrl+Shift+Z");
}

void EditorWindow::ForgetTyping()
{
    for (QLineEdit* edit : fieldEdits) {
        const int cursor = edit->cursorPosition();
        // Setting the text anew empties the field's own undo.
        edit->setText(edit->text());
        edit->setCursorPosition(cursor);
    }
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const HistoryKey key = HistoryKeyOf(*static_cast<QKeyEvent*>(event));
    if (key == HistoryKey::None)
        return false;
    // The field's typing first, as a spreadsheet's cell does; then the table's changes.
    if (key == HistoryKey::Undo && edit->isUndoAvailable())
        edit->undo();
    else if (key == HistoryKey::Redo && edit->isRedoAvailable())
        edit->redo();
    else
        StepHistory(key == HistoryKey::Undo);
    return true;
}

} // namespace tabulari
