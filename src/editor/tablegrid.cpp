/*
 * Shows the marked rows of a table in a grid that cannot be edited. ShowRows lists the numbers of
 * the rows to show, and each request for a cell goes through data to CellText, which maps the grid
 * row to a table row by that list. ShowRows must therefore run again when the marks change. The
 * view reports through the Clicked callback when a key moves the current cell or the mouse is
 * released over one.
 */
#include "editor/tablegrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "support/qtext.h"

namespace tabulari {

TableGridModel::TableGridModel(const Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table)
{
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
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
    // At least one column and one row are kept, so the corner indexes that ShowRows builds stay
    // valid.
    columns_ = std::max(columns, 1);
    endResetModel();
}

void TableGridModel::SetRowCount(int rows)
{
    rows = std::max(rows, 1);
    if (rows > rows_) {
        // The last row given to Qt is inclusive: growing from 3 rows to 5 inserts 3 to 4, and
        // shrinking back removes the same two.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

// With rows 0 and 2 marked out of three, the list is {0, 2} and grid row 1 shows table row 2. The
// grid's own row count is left alone; grid rows past the list come out empty.
int TableGridModel::ShowRows()
{
    shownRows_.clear();
    for (int row = 0; row < table_.RowCount; ++row) {
        if (table_.Shown[row])
            shownRows_.push_back(row);
    }
    emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
    return static_cast<int>(shownRows_.size());
}

Text TableGridModel::CellText(int column, int gridRow) const
{
    if (gridRow < 0 || gridRow >= static_cast<int>(shownRows_.size()))
        return {};
    const int row = shownRows_[gridRow];
    // The table may change under a repaint before the next ShowRows (a message box over a command).
    if (column < 0 || column >= table_.ColumnCount || row >= table_.RowCount)
        return {};
    return table_.Cells[column][row];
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
}

void TableGrid::keyPressEvent(QKeyEvent* event)
{
    // Kept from before the base class handles the key, so a key that leaves the current cell where
    // it was, such as Up in the top row, reports nothing.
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
