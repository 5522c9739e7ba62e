// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's grid: a read-only view over the table that shows the rows passing the filter in table order.
// It holds the table row of each shown row, never a copy of the cells.
#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

#include "core/storage/table.h"

namespace tabulari {

class TableGridModel : public QAbstractTableModel
{
public:
    TableGridModel(const Table& table, QObject* parent);
    // Shows `table` from now on, which must outlive the model or be replaced before it goes.
    void ShowTable(const Table& table);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid keeps at least one column and one row, as a grid of text cells does.
    void SetColumnCount(int columns);
    // Rows come and go at the end, so the selection stays where it was when it still exists.
    void SetRowCount(int rows);
    // Takes the rows whose shown flag is set, in table order, as grid rows 0, 1, …, and holds only those
    // (one blank row when none is shown). Returns how many are shown.
    int ShowRows();
    // What grid cell (column, row) shows: a cell's text, or empty.
    Text CellText(int column, int gridRow) const;

private:
    const Table* table_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<int> shownRows_;
};

// The pixels of a column's stored width: its digits as a number, never below 0 and never more than a
// million, however many digits there are; a width without any digit (a column read without one) is drawn
// at the grid's default of 64, so that its cells show. The stored text stays as it is.
int ColumnPixels(const Text& width);

// Height of the grid's rows, a line below each included.
constexpr int kGridRowPitch = 17;

// A grid of text cells: no header, no editing, one cell selected at a time, a vertical scroll bar only,
// rows 16 pixels high plus their line.
class TableGrid : public QTableView
{
public:
    TableGrid(QWidget* parent, TableGridModel* model);

    // Called when the user picks a cell with the mouse or moves the selection with the keyboard; never when
    // the program moves it.
    std::function<void()> Clicked;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The border leaves 17 n - 1 pixels for n rows: the last row goes without the line below it, which
    // the border draws, so n rows that fit need no scroll bar.
    void FitLastRow();

    int shortRow_ = -1;
};

} // namespace tabulari
