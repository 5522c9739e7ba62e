// The row filters that the editor and tabulari-cli share, and the sort by one column. Filters change
// only Shown; the sort changes only the order of the rows.
#pragma once

#include <chrono>
#include <functional>

#include "storage/table.h"

namespace tabulari {

// Shows the rows whose every cell matches its column's pattern (MatchPattern); a column without a
// pattern matches every row. Without columns nothing changes.
void FindRows(Table& table, const TextList& patterns);

// Rows compared so far and rows to compare, as FormatProgress takes them.
using DuplicatesProgress = std::function<void(double part, double whole)>;

// The clock that progress reports go by; the steady clock unless a test gives its own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Shows the rows whose text in `column` occurs in another row, byte for byte, and hides the others.
// A run longer than a second reports its progress, at most about once a second.
void ShowDuplicates(Table& table, int column, const DuplicatesProgress& progress = {},
                    const SteadyNow& now = {});

// Sorts every row, hidden ones too, ascending by the text in `column`; rows with equal texts keep their
// order. Texts compare byte by byte as unsigned numbers, a text before any longer text it starts.
void SortRows(Table& table, int column);

} // namespace tabulari
