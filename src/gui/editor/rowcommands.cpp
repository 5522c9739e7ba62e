// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's row commands: add, change and delete a row, clear the fields, copy a row into them.
#include <QLineEdit>

#include "core/editor/rows.h"
#include "core/text/cp1251.h"
#include "gui/dialogs/typedtext.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/tablegrid.h"
#include "gui/support/application.h"
#include "platform/qtext.h"

namespace tabulari {

void EditorWindow::AddRow()
{
    MakeDefault(addRowButton);
    Table& table = app_.table;
    if (table.columnCount == 0)
        return;
    if (!FieldsStorable())
        return;
    AddRowSlot(table);
    PlaceFieldsAsRow();
}

void EditorWindow::ChangeRow()
{
    MakeDefault(changeRowButton);
    if (app_.table.columnCount == 0)
        return;
    // Asked only when there is a row to change.
    if (GridRowToRow(SelectedGridRow()) >= 0 && !FieldsStorable())
        return;
    if (!RemoveRow(SelectedGridRow()))
        return;
    // The slot freed at the end takes the changed row.
    PlaceFieldsAsRow();
}

void EditorWindow::DeleteRow()
{
    MakeDefault(deleteRowButton);
    Table& table = app_.table;
    if (table.columnCount == 0)
        return;
    if (!RemoveRow(SelectedGridRow()))
        return;
    DropLastRow(table);
    WriteChange(AfterWrite::Rows);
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

bool EditorWindow::RemoveRow(int gridRow)
{
    const int row = GridRowToRow(gridRow);
    if (row < 0) {
        SetStatus(FromUtf8("Выбрана пустая строчка!"));
        return false;
    }
    RemoveRowAt(app_.table, row);
    return true;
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

void EditorWindow::PlaceFieldsAsRow()
{
    Table& table = app_.table;
    const TextList texts = FieldTexts();
    const int sortColumn = NumberOf(app_.database.sortColumn);
    PlaceRow(table, PlaceOfRow(table, sortColumn, GetLine(texts, sortColumn)), texts);
    WriteChange(AfterWrite::Rows);
}

} // namespace tabulari
