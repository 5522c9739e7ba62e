// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/tablegrid.h"

#include <cstdint>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qtext.h"

namespace tabulari {

// Other characters are passed over, so "12px3" gives 123. A minus sign counts only in front with
// something after it: "-5" gives 0, while a lone "-" has no digit and gets 64.
int ColumnPixels(const Text& width)
{
    constexpr std::int64_t kWidest = 1'000'000;
    if (width.size() > 1 && width[0] == '-')
        return 0;
    constexpr int kDefaultWidth = 64;
    if (width.find_first_of("0123456789") == Text::npos)
        return kDefaultWidth;
    std::int64_t pixels = 0;
    for (const char c : width) {
        // Capped at every step, not once at the end: pixels never passes 1,000,000, so the product
        // stays near ten million and cannot overflow, however long the text is.
        if (c >= '0' && c <= '9')
            pixels = std::min(pixels * 10 + (c - '0'), kWidest);
    }
    return static_cast<int>(pixels);
}

TableGridModel::TableGridModel(const Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(&table)
{
}

void TableGridModel::ShowTable(const Table& table)
{
    beginResetModel();
    table_ = &table;
    shownRows_.clear();
    endResetModel();
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and a cell has no rows below it in a flat table.
    return parent.isValid() ? 0 : rows_;
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Text text = CellText(index.column(), index.row());
    if (text.empty())
        return {};
    return ToQString(text);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TableGridModel::SetColumnCount(int columns)
{
    beginResetModel();
    columns_ = std::max(columns, 1);
    endResetModel();
}

void TableGridModel::SetRowCount(int rows)
{
    // Going from 3 to 5 rows inserts 3 to 4; going from 5 to 2 removes 2 to 4. An unchanged count
    // sends no signal, so ShowRows announces the new texts itself.
    rows = std::max(rows, 1);
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

int TableGridModel::ShowRows()
{
    shownRows_.clear();
    for (int row = 0; row < table_->rowCount; ++row) {
        if (table_->shown[row])
            shownRows_.push_back(row);
    }
    // No blank ruled rows below a find's rows: the grid holds the rows shown (and one blank one for none).
    SetRowCount(static_cast<int>(shownRows_.size()));
    emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
    return static_cast<int>(shownRows_.size());
}

Text TableGridModel::CellText(int column, int gridRow) const
{
    if (gridRow < 0 || gridRow >= static_cast<int>(shownRows_.size()))
        return {};
    const int row = shownRows_[gridRow];
    // The table may change under a repaint before the next ShowRows (a message box over a command).
    if (column < 0 || column >= table_->columnCount || row >= table_->rowCount)
        return {};
    return table_->cells[column][row];
}

TableGrid::TableGrid(QWidget* parent, TableGridModel* model) : QTableView(parent)
{
    setModel(model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    verticalHeader()->setDefaultSectionSize(kGridRowPitch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Connected after setModel, so the header has taken in the change before FitLastRow resizes
    // its sections.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &TableGrid::FitLastRow);
    connect(model, &QAbstractItemModel::modelReset, this, &TableGrid::FitLastRow);
    FitLastRow();
}

// Growing from 3 to 5 rows sets row 2 back to 17 pixels and row 4 to 16, which makes 84 in all.
// After shrinking, the old short row is gone and only the new last one is resized.
void TableGrid::FitLastRow()
{
    QHeaderView* rows = verticalHeader();
    const int last = model()->rowCount() - 1;
    if (shortRow_ >= 0 && shortRow_ < last)
        rows->resizeSection(shortRow_, kGridRowPitch);
    if (last >= 0)
        rows->resizeSection(last, kGridRowPitch - 1);
    shortRow_ = last;
}

void TableGrid::keyPressEvent(QKeyEvent* event)
{
    // Compared around the base call, so a key that leaves the current cell alone, such as Up in
    // the first row, reports nothing.
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (currentIndex() != before && Clicked)
        Clicked();
}

void TableGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (indexAt(event->position().toPoint()).isValid() && Clicked)
        Clicked();
}

} // namespace tabulari
