// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-undo: the editor's undo and redo on the reference table in memory, without the files: a
// sort and a column deletion, each beside undoing and making it again, and what the history of 100 changes
// of every kind holds beside the texts those changes took out of the table. Before anything is timed, every
// undo and redo of those changes is compared with a copy of the table at a small size; a difference, or a
// timed table that does not come back as it was made, makes the program exit 1.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include "bench/ratios.h"
#include "bench/reftable.h"
#include "core/editor/filters.h"
#include "core/editor/history.h"
#include "core/editor/rows.h"
#include "core/editor/tablechange.h"

namespace tabulari {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChanges = 100;
// The largest table the undo is compared with a whole copy at, before anything is timed.
constexpr int kCopiedRows = 10000;
// What the editor's sort column holds when no sort was chosen.
const Text kNoSort = "-1";

// The first thing found wrong; the program exits 1 when there is one.
std::string& WrongUndo()
{
    static std::string wrong;
    return wrong;
}

void Wrong(const std::string& what)
{
    if (WrongUndo().empty())
        WrongUndo() = what;
}

// The reference table with every third row hidden: an undo has to bring Shown back with its rows.
Table TableWithHidden(int rows)
{
    Table table = ReferenceTable(rows);
    for (int r = 0; r < rows; r += 3)
        table.shown[r] = false;
    return table;
}

bool SameTable(const Table& a, const Table& b)
{
    if (a.columnCount != b.columnCount || a.rowCount != b.rowCount || a.shown != b.shown)
        return false;
    for (int c = 0; c < a.columnCount; ++c) {
        if (GetLine(a.columnNames, c) != GetLine(b.columnNames, c) ||
            GetLine(a.columnFiles, c) != GetLine(b.columnFiles, c) ||
            GetLine(a.columnWidths, c) != GetLine(b.columnWidths, c) || a.cells[c] != b.cells[c])
            return false;
    }
    return true;
}

// Stands for the whole table where a copy of a million rows would cost too much; any cell moved or
// changed changes it.
std::uint64_t Fingerprint(const Table& table)
{
    std::uint64_t hash = 14695981039346656037ULL;
    const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ULL; };
    const std::hash<std::string_view> text;
    mix(static_cast<std::uint64_t>(table.columnCount));
    mix(static_cast<std::uint64_t>(table.rowCount));
    for (int c = 0; c < table.columnCount; ++c) {
        for (const TextList* heads : {&table.columnNames, &table.columnFiles, &table.columnWidths})
            mix(text(GetLine(*heads, c)));
        for (const Text& cell : table.cells[c])
            mix(text(cell));
    }
    mix(text(std::string_view(table.shown.data(), table.shown.size())));
    return hash;
}

std::size_t RowBytes(const Table& table, int row)
{
    std::size_t bytes = 0;
    for (int c = 0; c < table.columnCount; ++c)
        bytes += table.cells[c][row].size();
    return bytes;
}

std::size_t ColumnBytes(const Table& table, int column)
{
    std::size_t bytes = 0;
    for (const Text& cell : table.cells[column])
        bytes += cell.size();
    return bytes;
}

// The 100 changes: mostly row deletions, changes and additions, two column deletions and five sorts.
enum class Step { DeleteRow, ChangeRow, AddRow, DeleteColumn, Sort };
constexpr int kSteps = 5;

Step StepOf(int change)
{
    if (change % 20 == 7)
        return Step::Sort;
    if (change == 33 || change == 71)
        return Step::DeleteColumn;
    constexpr Step kRowSteps[] = {Step::DeleteRow, Step::ChangeRow, Step::AddRow};
    return kRowSteps[change % 3];
}

// What the changes took out of the table or replaced, which their undo cannot do without.
struct Removed {
    std::size_t cellBytes = 0;
    // The deleted columns' names, files and widths, and the sort column each sort replaced.
    std::size_t nameBytes = 0;
    // A sort's order of rows: 4 bytes a row.
    std::size_t orderBytes = 0;
    int made[kSteps] = {};

    std::size_t Total() const { return cellBytes + nameBytes + orderBytes; }
};

// A row as the editor's fields would give it: new texts in every column.
TextList TypedRow(const Table& table, int change)
{
    TextList texts;
    for (int c = 0; c < table.columnCount; ++c)
        texts.push_back("Bench " + std::to_string(change) + "-" + std::to_string(c));
    return texts;
}

// Makes change `change` as the editor's command does and records it.
void MakeChange(Table& table, Text& sortColumn, TableHistory& history, int change, std::mt19937_64& random,
                Removed& removed)
{
    const auto below = [&random](int bound) {
        return static_cast<int>(random() % static_cast<unsigned>(bound));
    };
    const Step step = StepOf(change);
    ++removed.made[static_cast<int>(step)];
    switch (step) {
    case Step::DeleteRow: {
        const int row = below(table.rowCount);
        removed.cellBytes += RowBytes(table, row);
        history.Record(TableChange::DeleteRow(table, row));
        break;
    }
    case Step::ChangeRow: {
        const int row = below(table.rowCount);
        const TextList texts = TypedRow(table, change);
        RowCells taken = TakeRow(table, row);
        for (const Text& text : taken.texts)
            removed.cellBytes += text.size();
        AddRowSlot(table);
        const int sortBy = NumberOf(sortColumn);
        const int place = PlaceOfRow(table, sortBy, GetLine(texts, sortBy));
        PlaceRow(table, place, texts);
        history.Record(TableChange::RowChanged(row, std::move(taken), place));
        break;
    }
    case Step::AddRow: {
        const TextList texts = TypedRow(table, change);
        AddRowSlot(table);
        const int sortBy = NumberOf(sortColumn);
        const int place = PlaceOfRow(table, sortBy, GetLine(texts, sortBy));
        PlaceRow(table, place, texts);
        history.Record(TableChange::RowAdded(place));
        break;
    }
    case Step::DeleteColumn: {
        const int column = below(table.columnCount);
        removed.cellBytes += ColumnBytes(table, column);
        removed.nameBytes += table.columnNames[column].size() + table.columnFiles[column].size() +
                             table.columnWidths[column].size();
        history.Record(TableChange::DeleteColumn(table, column, false));
        break;
    }
    case Step::Sort: {
        const int column = below(table.columnCount);
        removed.orderBytes += static_cast<std::size_t>(table.rowCount) * sizeof(int);
        removed.nameBytes += sortColumn.size();
        std::vector<int> order = SortRows(table, column);
        history.Record(
            TableChange::RowsSorted(std::move(order), std::exchange(sortColumn, std::to_string(column))));
        break;
    }
    }
}

// The two changes the program times, as the editor's commands make them.
std::function<TableChange(Table&, Text&)> SortBy(int column)
{
    return [column](Table& table, Text& sortColumn) {
        std::vector<int> order = SortRows(table, column);
        return TableChange::RowsSorted(std::move(order), std::exchange(sortColumn, std::to_string(column)));
    };
}

std::function<TableChange(Table&, Text&)> ColumnDeletion(int column)
{
    return [column](Table& table, Text&) { return TableChange::DeleteColumn(table, column, false); };
}

// A change made, undone, made again and undone again, as the timed cases do it, each step compared with a
// copy.
std::string CheckCycle(const Table& original, const std::string& what,
                       const std::function<TableChange(Table&, Text&)>& make)
{
    Table table = original;
    Text sortColumn = kNoSort;
    TableHistory history;
    history.Record(make(table, sortColumn));
    const Table made = table;
    const Text madeSortColumn = sortColumn;
    if (history.Undo(table, sortColumn) == nullptr || !SameTable(table, original) || sortColumn != kNoSort)
        return "undoing " + what + " does not give back the table before it";
    if (history.Redo(table, sortColumn) == nullptr || !SameTable(table, made) || sortColumn != madeSortColumn)
        return "redoing " + what + " does not give back the table it made";
    if (history.Undo(table, sortColumn) == nullptr || !SameTable(table, original) || sortColumn != kNoSort)
        return "undoing " + what + " a second time does not give back the table before it";
    return {};
}

// Every undo and redo the program times or counts, compared with copies of a table of `rows` rows.
std::string CheckUndo(int rows)
{
    const Table original = TableWithHidden(rows);
    for (int column = 0; column < original.columnCount; ++column) {
        std::string error =
            CheckCycle(original, "the sort by column " + std::to_string(column), SortBy(column));
        if (error.empty())
            error = CheckCycle(original, "the deletion of column " + std::to_string(column),
                               ColumnDeletion(column));
        if (!error.empty())
            return error;
    }

    // Every column deleted, the rows going with the last one.
    Table table = original;
    Text sortColumn = kNoSort;
    TableHistory history;
    while (table.columnCount > 0)
        history.Record(TableChange::DeleteColumn(table, 0, false));
    while (history.Undo(table, sortColumn) != nullptr) {
    }
    if (!SameTable(table, original))
        return "undoing the deletion of every column does not give back the table";

    // The 100 changes, undone one by one back to the first, then made again.
    history.Clear();
    std::mt19937_64 random(kReferenceSeed);
    Removed removed;
    std::vector<std::uint64_t> before;
    for (int change = 0; change < kChanges; ++change) {
        before.push_back(Fingerprint(table));
        MakeChange(table, sortColumn, history, change, random, removed);
    }
    const Table changed = table;
    const Text changedSortColumn = sortColumn;
    for (int change = kChanges - 1; change >= 0; --change) {
        if (history.Undo(table, sortColumn) == nullptr || Fingerprint(table) != before[change])
            return "undoing change " + std::to_string(change) + " of " + std::to_string(kChanges) +
                   " does not give back the table before it";
    }
    if (history.Undo(table, sortColumn) != nullptr || !SameTable(table, original) || sortColumn != kNoSort)
        return "undoing every change does not give back the table";
    for (int change = 0; change < kChanges; ++change) {
        if (history.Redo(table, sortColumn) == nullptr ||
            (change + 1 < kChanges && Fingerprint(table) != before[change + 1]))
            return "redoing change " + std::to_string(change) + " does not give back the table it made";
    }
    if (!SameTable(table, changed) || sortColumn != changedSortColumn)
        return "redoing every change does not give back the changed table";
    return {};
}

// The process's resident size in bytes, when the system tells it.
std::optional<std::size_t> ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
    }
    return std::nullopt;
}

// The heap in use, when the C library tells it.
std::optional<std::size_t> HeapBytes()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return std::nullopt;
#endif
}

struct HistoryCost {
    int rows = 0;
    Removed removed;
    std::size_t held = 0;
    std::optional<std::size_t> residentGrowth;
    std::optional<std::size_t> heapHeld;
};

std::optional<std::size_t> Growth(std::optional<std::size_t> before, std::optional<std::size_t> after)
{
    if (!before || !after)
        return std::nullopt;
    return *after > *before ? *after - *before : 0;
}

// The 100 changes on the table of `rows` rows: what the history holds, and that undoing every change and
// making it again gives the tables back (by fingerprint).
HistoryCost MeasureHistory(int rows)
{
    HistoryCost cost;
    cost.rows = rows;
    Table table = TableWithHidden(rows);
    const std::uint64_t original = Fingerprint(table);
    Text sortColumn = kNoSort;
    TableHistory history;
    std::mt19937_64 random(kReferenceSeed);
    const std::optional<std::size_t> residentBefore = ResidentBytes();
    for (int change = 0; change < kChanges; ++change)
        MakeChange(table, sortColumn, history, change, random, cost.removed);
    cost.residentGrowth = Growth(residentBefore, ResidentBytes());
    cost.held = history.HeldBytes();

    const std::uint64_t changed = Fingerprint(table);
    while (history.Undo(table, sortColumn) != nullptr) {
    }
    if (Fingerprint(table) != original || sortColumn != kNoSort)
        Wrong("undoing the " + std::to_string(kChanges) + " changes on " + std::to_string(rows) +
              " rows does not give back the table");
    while (history.Redo(table, sortColumn) != nullptr) {
    }
    if (Fingerprint(table) != changed)
        Wrong("redoing the " + std::to_string(kChanges) + " changes on " + std::to_string(rows) +
              " rows does not give back the changed table");

    // What the history holds on the heap: its texts with their strings' own room, and the lists of them.
    const std::optional<std::size_t> heapBefore = HeapBytes();
    history.Clear();
    cost.heapHeld = Growth(HeapBytes(), heapBefore);
    return cost;
}

// The tables the timed cases share, one per size, with the fingerprint each had when it was made: every
// iteration gives its table back as it found it.
struct Shared {
    Table table;
    std::uint64_t fingerprint = 0;
};

std::map<int, Shared>& SharedTables()
{
    static std::map<int, Shared> tables;
    return tables;
}

Table& SharedTable(int rows)
{
    auto found = SharedTables().find(rows);
    if (found == SharedTables().end()) {
        Shared shared{TableWithHidden(rows), 0};
        shared.fingerprint = Fingerprint(shared.table);
        found = SharedTables().emplace(rows, std::move(shared)).first;
    }
    return found->second.table;
}

enum class Part { Command, Undo, Redo };

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The change made (and recorded), undone, made again and undone again, so that the next iteration starts
// from the same table; the time of `part` is the iteration's.
void Cycle(benchmark::State& state, Part part, const std::function<TableChange(Table&, Text&)>& make)
{
    Table& table = SharedTable(static_cast<int>(state.range(0)));
    const int rows = table.rowCount;
    const int columns = table.columnCount;
    for (auto _ : state) {
        TableHistory history;
        Text sortColumn = kNoSort;
        const auto start = Clock::now();
        history.Record(make(table, sortColumn));
        const auto made = Clock::now();
        history.Undo(table, sortColumn);
        const auto undone = Clock::now();
        history.Redo(table, sortColumn);
        const auto redone = Clock::now();
        history.Undo(table, sortColumn);
        state.SetIterationTime(part == Part::Command ? Seconds(start, made)
                               : part == Part::Undo  ? Seconds(made, undone)
                                                     : Seconds(undone, redone));
        if (table.rowCount != rows || table.columnCount != columns || sortColumn != kNoSort) {
            Wrong("a timed undo on " + std::to_string(rows) + " rows does not give back the table's size");
            state.SkipWithError("the undo does not give back the table");
            break;
        }
    }
}

std::string Case(const std::string& name, int rows)
{
    return name + "/" + std::to_string(rows);
}

void RegisterCases(int rows, std::vector<RatioCheck>& checks)
{
    struct Command {
        std::string name;
        std::string label;
        std::function<TableChange(Table&, Text&)> make;
        benchmark::TimeUnit unit;
    };
    const Command commands[] = {
        {"sort_surname", "sort, surname", SortBy(kSurnameColumn), benchmark::kMillisecond},
        // Mostly distinct texts: the order is nearly random, the dearest one to put back.
        {"sort_phone", "sort, phone", SortBy(kPhoneColumn), benchmark::kMillisecond},
        {"delete_column", "column deletion", ColumnDeletion(kPhoneColumn), benchmark::kMicrosecond},
    };
    const std::pair<Part, const char*> parts[] = {
        {Part::Command, ""}, {Part::Undo, "_undo"}, {Part::Redo, "_redo"}};
    for (const Command& command : commands) {
        for (const auto& [part, suffix] : parts) {
            const std::string name = command.name + suffix;
            benchmark::RegisterBenchmark(name.c_str(), Cycle, part, command.make)
                ->Arg(rows)
                ->UseManualTime()
                ->Unit(command.unit);
        }
        const std::string size = ", " + std::to_string(rows) + " rows";
        checks.push_back({"undo " + command.label + size, Case(command.name + "_undo", rows),
                          Case(command.name, rows), false, 2});
        checks.push_back({"redo " + command.label + size, Case(command.name + "_redo", rows),
                          Case(command.name, rows), false, 0});
    }
}

std::string Bytes(std::size_t bytes)
{
    char text[32];
    if (bytes < 10000)
        std::snprintf(text, sizeof text, "%zu B", bytes);
    else if (bytes < 1000000)
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

void PrintHistoryCost(const HistoryCost& cost)
{
    const Removed& removed = cost.removed;
    std::printf("  %d rows: held %s vs removed texts and sort orders %s (cells %s, names %s, orders %s)",
                cost.rows, Bytes(cost.held).c_str(), Bytes(removed.Total()).c_str(),
                Bytes(removed.cellBytes).c_str(), Bytes(removed.nameBytes).c_str(),
                Bytes(removed.orderBytes).c_str());
    if (removed.Total() > 0) {
        const double ratio = static_cast<double>(cost.held) / static_cast<double>(removed.Total());
        const bool missed = cost.held > removed.Total();
        std::printf(": %.2fx  (target <= 1x: %s)", ratio, missed ? "MISSED" : "met");
    }
    std::printf(
        "\n    for information: the history's heap %s; the resident size grew by %s making the changes\n",
        cost.heapHeld ? Bytes(*cost.heapHeld).c_str() : "unknown",
        cost.residentGrowth ? Bytes(*cost.residentGrowth).c_str() : "unknown");
}

void PrintHelp()
{
    std::printf("Tabulari options:\n"
                "  --rows=N,N,...         table sizes (default 1000000)\n\n");
    benchmark::PrintDefaultHelp();
}

} // namespace

} // namespace tabulari

int main(int argc, char** argv)
{
    using namespace tabulari;
    BenchOptions defaults;
    defaults.rows = {1000000};
    const BenchOptions options = TakeBenchOptions(argc, argv, defaults);
    benchmark::Initialize(&argc, argv, PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    int smallest = kCopiedRows;
    for (int rows : options.rows)
        smallest = std::min(smallest, rows);
    if (const std::string error = CheckUndo(smallest); !error.empty()) {
        std::cerr << "error: " << error << " (" << smallest << " rows)\n";
        return 1;
    }

    // Before anything is timed, so that the resident size is not what the timed cases left.
    std::vector<HistoryCost> costs;
    for (int rows : options.rows)
        costs.push_back(MeasureHistory(rows));

    std::vector<RatioCheck> checks;
    for (int rows : options.rows)
        RegisterCases(rows, checks);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [rows, shared] : SharedTables()) {
        if (Fingerprint(shared.table) != shared.fingerprint)
            Wrong("the timed undos do not give back the table of " + std::to_string(rows) + " rows");
    }
    PrintRatios(std::cout, reporter, checks);
    std::cout.flush();

    const Removed& made = costs.front().removed;
    std::printf("\nHistory of %d changes (%d row deletions, %d row changes, %d row additions, %d column "
                "deletions, %d sorts), beside what they took out of the table:\n",
                kChanges, made.made[static_cast<int>(Step::DeleteRow)],
                made.made[static_cast<int>(Step::ChangeRow)], made.made[static_cast<int>(Step::AddRow)],
                made.made[static_cast<int>(Step::DeleteColumn)], made.made[static_cast<int>(Step::Sort)]);
    for (const HistoryCost& cost : costs)
        PrintHistoryCost(cost);
    benchmark::Shutdown();
    if (!WrongUndo().empty()) {
        std::cerr << "error: " << WrongUndo() << "\n";
        return 1;
    }
    return 0;
}
