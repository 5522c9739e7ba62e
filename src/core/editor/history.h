// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The changes of the table during one opening, to undo and redo: every change since the table was read
// can be undone, one after another, and what was undone redone until a new change is made.
#pragma once

#include <cstddef>
#include <vector>

#include "core/editor/tablechange.h"

namespace tabulari {

class TableHistory
{
public:
    // A change just made; whatever was undone can no longer be redone.
    void Record(TableChange change);
    // The table was read anew: no change is known.
    void Clear();

    // The change the next undo (redo) turns back (makes again), or null when there is none.
    const TableChange* NextUndo() const;
    const TableChange* NextRedo() const;

    // Turns the last change back on the table and makes it the next to redo; returns it, or null when
    // there is nothing to undo.
    const TableChange* Undo(Table& table, Text& sortColumn);
    // Makes the last undone change again and makes it the next to undo; null when nothing was undone.
    const TableChange* Redo(Table& table, Text& sortColumn);

    // The bytes of text and order the history holds.
    std::size_t HeldBytes() const;

private:
    std::vector<TableChange> done_;
    std::vector<TableChange> undone_;
};

} // namespace tabulari
