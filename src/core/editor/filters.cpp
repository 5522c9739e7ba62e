// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/filters.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "core/editor/rows.h"
#include "core/text/wildcard.h"

namespace tabulari {

namespace {

// Reports progress when more than a second has passed since the start or the last report.
class ProgressClock
{
public:
    // An empty `now` falls back to the steady clock. `now_` must stay declared before `last_`,
    // since members are initialised in that order and `last_` calls it. `progress` is held by
    // reference and must outlive this object.
    ProgressClock(const DuplicatesProgress& progress, const SteadyNow& now)
        : progress_(progress), now_(now ? now : std::chrono::steady_clock::now), last_(now_())
    {
    }

    void Tick(double part, double whole)
    {
        if (!progress_)
            return;
        const auto now = now_();
        if (now - last_ > std::chrono::seconds(1)) {
            last_ = now;
            progress_(part, whole);
        }
    }

private:
    const DuplicatesProgress& progress_;
    SteadyNow now_;
    std::chrono::steady_clock::time_point last_;
};

} // namespace

// The result is built in a separate list and moved into the table only at the end, so a stop
// halfway leaves the shown rows as they were.
bool FindRows(Table& table, const TextList& patterns, const WorkProgress& progress)
{
    if (table.columnCount == 0)
        return true;
    const RowFinder finder(patterns, table.columnCount);
    std::vector<char> shown(table.rowCount);
    for (int row = 0; row < table.rowCount; ++row) {
        shown[row] = finder.Matches(table, row);
        // The test hits the last row of each full batch, so the number reported is a multiple of
        // kRowsPerReport. A table smaller than one batch reports nothing and cannot be stopped.
        if (progress && row % kRowsPerReport == kRowsPerReport - 1 && !progress(row + 1, table.rowCount))
            return false;
    }
    table.shown = std::move(shown);
    return true;
}

RowFinder::RowFinder(const TextList& patterns, int columnCount)
{
    for (int column = 0; column < columnCount; ++column) {
        const Text pattern = GetLine(patterns, column);
        // An empty pattern stands for "*", which every text matches.
        if (!pattern.empty())
            patterns_.emplace_back(column, WildcardPattern(pattern));
    }
}

bool RowFinder::Matches(const Table& table, int row) const
{
    // Without any patterns the loop does not run and every row matches.
    for (const auto& [column, pattern] : patterns_) {
        if (!pattern.Matches(table.cells[column][row]))
            return false;
    }
    return true;
}

// Rows are counted in one pass and marked in a second, because the first of two equal texts cannot
// be known as a duplicate until the other is met. For the texts a, b, a the counts per row are 2,
// 1, 2, so the first and third rows are shown.
bool ShowDuplicates(Table& table, int column, const DuplicatesProgress& progress, const SteadyNow& now,
                    const WorkProgress& work)
{
    if (column < 0 || column >= table.columnCount)
        return true;
    if (table.rowCount < 2) {
        table.shown.assign(table.rowCount, false);
        return true;
    }
    const TextList& cells = table.cells[column];
    // The keys are views into the table's cells, so the cells must not change while this map is in
    // use.
    std::unordered_map<std::string_view, int> counts;
    counts.reserve(cells.size());
    // Remembering where each row's count lives spares a second lookup per row. The pointers stay
    // valid because an unordered_map does not move its elements when it grows.
    std::vector<int*> countOfRow(cells.size());
    ProgressClock clock(progress, now);
    // Reading the clock costs more than counting a row; a few thousand rows between looks is still often.
    constexpr int kRowsPerLook = 4096;
    for (int row = 0; row < table.rowCount; ++row) {
        int& count = counts[cells[row]];
        ++count;
        countOfRow[row] = &count;
        if (row % kRowsPerLook == kRowsPerLook - 1) {
            // The whole is one less than the row count, so the part is capped to match: with 4096
            // rows the report is 4095 of 4095.
            clock.Tick(std::min(row + 1, table.rowCount - 1), table.rowCount - 1);
            if (work && !work(row + 1, table.rowCount))
                return false;
        }
    }
    for (int row = 0; row < table.rowCount; ++row)
        table.shown[row] = *countOfRow[row] > 1;
    return true;
}

// The lookup goes by a view, so a Text is built only when a text is first met. It is a real copy,
// as the row may be gone once the call returns.
void DuplicateCounts::Count(const Table& table, int row)
{
    if (column_ < 0 || column_ >= table.columnCount)
        return;
    const Text& text = table.cells[column_][row];
    if (const auto found = counts_.find(std::string_view(text)); found != counts_.end())
        ++found->second;
    else
        counts_.emplace(text, 1);
}

bool DuplicateCounts::Repeated(const Table& table, int row) const
{
    if (column_ < 0 || column_ >= table.columnCount)
        return false;
    const auto found = counts_.find(std::string_view(table.cells[column_][row]));
    return found != counts_.end() && found->second > 1;
}

// `counts` and the callbacks live only during this call, so `give` must finish each pass before it
// returns. The second pass ignores the columns, because `shown` already had them in the first.
void GiveDuplicateRows(const std::function<void(const TableRows&)>& give, int column, const TableRows& shown)
{
    DuplicateCounts counts(column);
    give({shown.columns, [&](const Table& table, int row) { counts.Count(table, row); }});
    give({[](const Table&) {},
          [&](const Table& table, int row) {
              if (counts.Repeated(table, row))
                  shown.row(table, row);
          }});
}

std::vector<int> SortRows(Table& table, int column, const WorkProgress& progress)
{
    if (column < 0 || column >= table.columnCount)
        return {};
    const TextList& keys = table.cells[column];
    std::vector<int> order(table.rowCount);
    std::iota(order.begin(), order.end(), 0);
    const auto rows = static_cast<std::int64_t>(table.rowCount);
    // An estimate for the progress display: 1000 rows have a bit width of 10, which gives 10000
    // comparisons. The real number may differ, so the report below is capped at this one.
    const std::int64_t comparisons = rows * static_cast<std::int64_t>(std::bit_width(std::uint64_t(rows)));
    std::int64_t compared = 0;
    // std::string compares its bytes as unsigned char, the ordinal order of the texts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // The answer of `progress` is dropped on purpose, since a sort cannot be stopped halfway.
        if (progress && ++compared % (kRowsPerReport * 4) == 0)
            static_cast<void>(progress(std::min(compared, comparisons), comparisons));
        return keys[a] < keys[b];
    });
    // `keys` refers to the table's own cells, so rows may move only after the sort is done.
    // order[i] is the former index of the row now at i: the texts c, a, b give 1, 2, 0.
    ReorderRows(table, order);
    return order;
}

} // namespace tabulari
