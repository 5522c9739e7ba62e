// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's row commands: add, change and delete a row, clear the fields, copy a row into them.
#include <utility>

#include <QLineEdit>

#include "core/editor/rows.h"
#include "core/text/cp1251.h"
#include "gui/dialogs/typedtext.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/opentable.h"
#include "gui/editor/tablegrid.h"
#include "platform/qtext.h"

namespace tabulari {

void EditorWindow::AddRow()
{
    MakeDefault(addRowButton);
    Table& table = open_->table;
    if (table.columnCount == 0)
        return;
    if (!FieldsStorable())
        return;
    AddRowSlot(table);
    Commit(TableChange::RowAdded(PlaceFieldsAsRow()), AfterWrite::Rows);
}

void EditorWindow::ChangeRow()
{
    MakeDefault(changeRowButton);
    Table& table = open_->table;
    if (table.columnCount == 0)
        return;
    // Asked only when there is a row to change.
    if (GridRowToRow(SelectedGridRow()) >= 0 && !FieldsStorable())
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    RowCells removed = TakeRow(table, row);
    // The slot freed at the end takes the changed row.
    AddRowSlot(table);
    const int place = PlaceFieldsAsRow();
    Commit(TableChange::RowChanged(row, std::move(removed), place), AfterWrite::Rows);
}

void EditorWindow::DeleteRow()
{
    MakeDefault(deleteRowButton);
    Table& table = open_->table;
    if (table.columnCount == 0)
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    Commit(TableChange::DeleteRow(table, row), AfterWrite::Rows);
}

void EditorWindow::ClearFields()
{
    for (QLineEdit* edit : fieldEdits)
        edit->clear();
}

void EditorWindow::CopyRowToFields()
{
    const int gridRow = SelectedGridRow();
    const auto* model = static_cast<const TableGridModel*>(grid->model());
    const int columns = std::min(model->columnCount(), static_cast<int>(fieldEdits.size()));
    // From the grid, not the table: a blank grid row empties the fields.
    for (int column = 0; column < columns; ++column)
        fieldEdits[column]->setText(ToQString(TrimSpaces(model->CellText(column, gridRow))));
}

int EditorWindow::SelectedRow()
{
    const int row = GridRowToRow(SelectedGridRow());
    if (row < 0)
        SetStatus(FromUtf8("Выбрана пустая строчка!"));
    return row;
}

bool EditorWindow::FieldsStorable()
{
    QStringList typed;
    for (const QLineEdit* edit : fieldEdits)
        typed.push_back(edit->text());
    if (!StoreTyped(typed))
        return false;
    // The fields show what is stored.
    for (QLineEdit* edit : fieldEdits) {
        if (!ExactText(edit->text()))
            edit->setText(ToQString(FromQString(edit->text())));
    }
    return true;
}

int EditorWindow::PlaceFieldsAsRow()
{
    Table& table = open_->table;
    const TextList texts = FieldTexts();
    const int sortColumn = NumberOf(open_->database.sortColumn);
    const int place = PlaceOfRow(table, sortColumn, GetLine(texts, sortColumn));
    PlaceRow(table, place, texts);
    return place;
}

} // namespace tabulari
