// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/history.h"

#include <utility>

namespace tabulari {
namespace {

// Undo and redo are the same step with the two stacks exchanged. Both call Reverse on the same
// change, so each Reverse must leave it ready to be turned the other way. The returned pointer
// leads into `to` and holds only until that stack changes.
const TableChange* Step(std::vector<TableChange>& from, std::vector<TableChange>& to, Table& table,
                        Text& sortColumn)
{
    if (from.empty())
        return nullptr;
    to.push_back(std::move(from.back()));
    from.pop_back();
    to.back().Reverse(table, sortColumn);
    return &to.back();
}

} // namespace

void TableHistory::Record(TableChange change)
{
    done_.push_back(std::move(change));
    // The undone changes belong to a state of the table that the new change has left behind;
    // redoing them now would apply them to the wrong rows or texts.
    undone_.clear();
}

void TableHistory::Clear()
{
    done_.clear();
    undone_.clear();
}

const TableChange* TableHistory::NextUndo() const
{
    return done_.empty() ? nullptr : &done_.back();
}

const TableChange* TableHistory::NextRedo() const
{
    return undone_.empty() ? nullptr : &undone_.back();
}

const TableChange* TableHistory::Undo(Table& table, Text& sortColumn)
{
    return Step(done_, undone_, table, sortColumn);
}

const TableChange* TableHistory::Redo(Table& table, Text& sortColumn)
{
    return Step(undone_, done_, table, sortColumn);
}

std::size_t TableHistory::HeldBytes() const
{
    std::size_t bytes = 0;
    // Both stacks count, since undone changes keep their texts until the next Record or Clear.
    for (const auto* changes : {&done_, &undone_}) {
        for (const TableChange& change : *changes)
            bytes += change.HeldBytes();
    }
    return bytes;
}

} // namespace tabulari
