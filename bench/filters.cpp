// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-filters: the row filters and the sort on the reference tables in memory: find with a
// pattern per column, duplicates and sort, the last two beside their quadratic baselines, whose results
// they match.
#include <algorithm>
#include <iostream>
#include <map>

#include <benchmark/benchmark.h>

#include "bench/baselines.h"
#include "bench/ratios.h"
#include "bench/reftable.h"
#include "core/editor/filters.h"
#include "core/text/cp1251.h"

namespace tabulari {

namespace {

std::string Case(const std::string& name, int rows)
{
    return name + "/" + std::to_string(rows);
}

TextList Patterns(std::initializer_list<const char*> utf8)
{
    TextList patterns;
    for (const char* pattern : utf8)
        patterns.push_back(FromUtf8(pattern));
    return patterns;
}

// Nearly every row matches every column's pattern, so that every cell is looked at.
const TextList& WidePatterns()
{
    static const TextList patterns = Patterns({"?*", "*?", "*?", "*-*", "*@*.*", "*?", "*?", "*-*"});
    return patterns;
}

// What a user might type: the surnames with "ов", in Moscow, with a mobile number and an order note.
const TextList& NarrowPatterns()
{
    static const TextList patterns = Patterns({"ов", "", "москва", "+7", "", "", "заказ", ""});
    return patterns;
}

// The reference table with some rows hidden, so that the sort shows that Shown moves with its row.
Table TableToSort(int rows)
{
    Table table = ReferenceTable(rows);
    for (int r = 0; r < rows; r += 3)
        table.shown[r] = false;
    return table;
}

// Built once per size and shared: find and duplicates change only Shown, which each sets afresh.
Table& Reference(int rows)
{
    static std::map<int, Table> tables;
    auto found = tables.find(rows);
    if (found == tables.end())
        found = tables.emplace(rows, ReferenceTable(rows)).first;
    return found->second;
}

void Find(benchmark::State& state, const TextList& patterns)
{
    Table& table = Reference(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FindRows(table, patterns);
        benchmark::DoNotOptimize(table.shown.data());
    }
    state.counters["shown"] = static_cast<double>(std::count(table.shown.begin(), table.shown.end(), 1));
}

template <typename Filter> void Duplicates(benchmark::State& state, int column, Filter filter)
{
    Table& table = Reference(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        filter(table, column);
        benchmark::DoNotOptimize(table.shown.data());
    }
    state.counters["shown"] = static_cast<double>(std::count(table.shown.begin(), table.shown.end(), 1));
}

template <typename Sort> void SortCase(benchmark::State& state, int column, Sort sort)
{
    const Table unsorted = TableToSort(static_cast<int>(state.range(0)));
    Table table;
    for (auto _ : state) {
        state.PauseTiming();
        table = unsorted;
        state.ResumeTiming();
        sort(table, column);
        benchmark::DoNotOptimize(table.cells.data());
    }
}

void Fast(Table& table, int column)
{
    ShowDuplicates(table, column);
}

// An error text when the fast filter or sort gives another result than its baseline.
std::string CompareWithBaselines(int rows)
{
    const Table table = TableToSort(rows);
    for (int column : {kSurnameColumn, kCityColumn, kPhoneColumn, kCodeColumn}) {
        Table fast = table;
        Table baseline = table;
        ShowDuplicates(fast, column);
        ShowDuplicatesPairwise(baseline, column);
        if (fast.shown != baseline.shown)
            return "duplicates differ from their baseline, the pairwise scan, in column " +
                   std::to_string(column);
        fast = table;
        baseline = table;
        SortRows(fast, column);
        SortRowsByInsertion(baseline, column);
        if (fast.cells != baseline.cells || fast.shown != baseline.shown)
            return "the sort differs from its baseline, the insertion sort, by column " +
                   std::to_string(column);
    }
    return {};
}

void Configure(benchmark::internal::Benchmark* benchmark, int rows)
{
    benchmark->Arg(rows)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void RegisterCases(int rows, bool quadratic, std::vector<RatioCheck>& checks)
{
    Configure(benchmark::RegisterBenchmark("find_wide", Find, WidePatterns()), rows);
    Configure(benchmark::RegisterBenchmark("find_narrow", Find, NarrowPatterns()), rows);
    const std::pair<const char*, int> columns[] = {{"phone", kPhoneColumn}, {"surname", kSurnameColumn}};
    for (const auto& [name, column] : columns) {
        const std::string fast = std::string("dups_") + name;
        const std::string baseline = fast + "_baseline";
        Configure(benchmark::RegisterBenchmark(fast.c_str(), Duplicates<decltype(&Fast)>, column, Fast),
                  rows);
        if (!quadratic)
            continue;
        Configure(benchmark::RegisterBenchmark(baseline.c_str(),
                                               Duplicates<decltype(&ShowDuplicatesPairwise)>, column,
                                               ShowDuplicatesPairwise),
                  rows);
        // The target holds where the pairwise scan is quadratic: a column of mostly distinct texts.
        checks.push_back({"duplicates, " + std::string(name) + ", " + std::to_string(rows) + " rows",
                          Case(fast, rows), Case(baseline, rows), true,
                          column == kPhoneColumn ? 100.0 : 0.0});
    }
    const auto sortRows = [](Table& table, int column) { SortRows(table, column); };
    Configure(benchmark::RegisterBenchmark("sort_surname", SortCase<decltype(sortRows)>, int(kSurnameColumn),
                                           sortRows),
              rows);
    if (quadratic) {
        Configure(benchmark::RegisterBenchmark("sort_surname_baseline",
                                               SortCase<decltype(&SortRowsByInsertion)>, int(kSurnameColumn),
                                               SortRowsByInsertion),
                  rows);
        checks.push_back({"sort, surname, " + std::to_string(rows) + " rows", Case("sort_surname", rows),
                          Case("sort_surname_baseline", rows), true, 100});
    }
}

void PrintHelp()
{
    PrintBenchOptionsHelp();
    benchmark::PrintDefaultHelp();
}

} // namespace

} // namespace tabulari

int main(int argc, char** argv)
{
    using namespace tabulari;
    BenchOptions options = TakeBenchOptions(argc, argv);
    benchmark::Initialize(&argc, argv, PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (const std::string error = CompareWithBaselines(options.quadraticRows); !error.empty()) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::vector<RatioCheck> checks;
    if (std::find(options.rows.begin(), options.rows.end(), options.quadraticRows) == options.rows.end())
        options.rows.insert(options.rows.begin(), options.quadraticRows);
    for (int rows : options.rows)
        RegisterCases(rows, rows == options.quadraticRows, checks);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(std::cout, reporter, checks);
    benchmark::Shutdown();
    return 0;
}
