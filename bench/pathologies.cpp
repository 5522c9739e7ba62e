// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-pathologies: inputs that once took time growing with the square of their size, each timed
// at two sizes: reading a workbook saved as one line with a blank between its tags (no "><" to cut it at)
// and one with a single huge cell, writing a method 1 table of many new column files, and find with a long
// pattern in a long cell of one repeated letter. The larger size is four times the smaller, which is the
// larger's baseline: a linear case takes about four times as long, a quadratic one sixteen.
#include <cstdlib>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include "bench/benchmain.h"
#include "bench/ratios.h"
#include "core/editor/filters.h"
#include "core/text/cp1251.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace tabulari {

namespace {

constexpr int kGrowth = 4;
// A linear case grows by kGrowth; this leaves room for the machine's noise, far below kGrowth squared.
constexpr double kMostGrowth = 1.75 * kGrowth;

std::string Case(const std::string& name, long size)
{
    return name + "/" + std::to_string(size);
}

const char* const kWorkbookStart = "<?xml version=\"1.0\"?> <Workbook "
                                   "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                   "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"> "
                                   "<Worksheet ss:Name=\"S\"> <Table>";
const char* const kWorkbookEnd = " </Table> </Worksheet> </Workbook>";

// `rows` rows of 8 cells, the whole document on one line with a blank between every two tags.
std::string BlankWorkbook(int rows)
{
    std::string text = kWorkbookStart;
    for (int row = 0; row < rows; ++row) {
        text += " <Row>";
        for (int column = 0; column < 8; ++column)
            text += " <Cell> <Data ss:Type=\"String\">Строка " + std::to_string(row) + " поле " +
                    std::to_string(column) + "</Data> </Cell>";
        text += " </Row>";
    }
    return text + kWorkbookEnd;
}

// About `bytes` bytes of words without markup.
std::string Words(long bytes)
{
    std::string words;
    words.reserve(static_cast<std::size_t>(bytes));
    while (static_cast<long>(words.size()) < bytes)
        words += "слово word ";
    return words;
}

// One row of one cell of `words`, on one line.
std::string OneCellWorkbook(const std::string& words)
{
    return std::string(kWorkbookStart) + "<Row><Cell><Data ss:Type=\"String\">" + words +
           "</Data></Cell></Row>" + kWorkbookEnd;
}

Text WriteFile(const Text& folder, const std::string& name, const std::string& bytes)
{
    const Text path = folder + "/" + name;
    QFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        std::cerr << "cannot write " << name << "\n";
    return path;
}

Table ReadWorkbook(const Text& path)
{
    OpenDatabase database;
    database.tablePath = path;
    database.method = StorageMethod::Workbook;
    Table table;
    if (!LoadTableLines(database.tableLines, path, StorageMethod::Workbook))
        std::abort();
    RereadTable(table, database);
    return table;
}

void ReadCase(benchmark::State& state, const Text& path, int rows, std::size_t firstCellSize)
{
    for (auto _ : state) {
        const Table table = ReadWorkbook(path);
        if (table.rowCount != rows || table.columnCount == 0 || table.cells[0][0].size() != firstCellSize)
            state.SkipWithError("the workbook reads back other cells");
    }
    state.SetBytesProcessed(state.iterations() * QFile(ToQString(path)).size());
}

// `columns` columns of a few rows, each in a column file that is not there yet.
Table ManyColumns(int columns)
{
    Table table;
    GrowColumns(table, columns);
    GrowRows(table, 5);
    for (int column = 0; column < columns; ++column) {
        table.columnNames[column] = "c" + std::to_string(column);
        table.columnFiles[column] = "Col" + std::to_string(column) + ".txt";
        for (Text& cell : table.cells[column])
            cell = "cell " + std::to_string(column);
    }
    return table;
}

void WriteColumnsCase(benchmark::State& state, const Text& data, int columns)
{
    Table table = ManyColumns(columns);
    const QString folder = ToQString(data + "/columns-" + std::to_string(columns));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        SetProgramFolder(FromQString(folder));
        OpenDatabase database;
        database.method = StorageMethod::ColumnFiles;
        database.tablePath = FromQString(folder) + "/many.txt";
        state.ResumeTiming();
        if (!WriteTable(table, database, "S").empty())
            state.SkipWithError("a column file could not be written");
    }
    QDir(folder).removeRecursively();
}

void FindCase(benchmark::State& state, long bytes)
{
    Table table;
    GrowColumns(table, 1);
    GrowRows(table, 1);
    table.cells[0][0] = Text(static_cast<std::size_t>(bytes), 'a');
    // 201 characters that nearly match at every place of the cell.
    const TextList patterns = {Text(200, 'a') + "b"};
    for (auto _ : state) {
        FindRows(table, patterns);
        if (table.shown[0])
            state.SkipWithError("the pattern matched");
    }
}

// Each repetition reads a file once, small or large alike: a small file read again and again in one
// repetition would stay in the processor's caches and look faster than it is.
void Register(const Text& data, std::vector<RatioCheck>& checks)
{
    for (const int rows : {25'000, 25'000 * kGrowth}) {
        const Text path = WriteFile(data, "blanks-" + std::to_string(rows) + ".xml", BlankWorkbook(rows));
        const std::size_t first = FromUtf8("Строка 0 поле 0").size();
        benchmark::RegisterBenchmark(Case("read_oneline_blanks", rows).c_str(),
                                     [=](benchmark::State& s) { ReadCase(s, path, rows, first); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const long bytes : {8L << 20, (8L << 20) * kGrowth}) {
        const std::string words = Words(bytes);
        const Text path = WriteFile(data, "cell-" + std::to_string(bytes) + ".xml", OneCellWorkbook(words));
        const std::size_t cell = FromUtf8(words).size();
        benchmark::RegisterBenchmark(Case("read_one_cell", bytes).c_str(),
                                     [=](benchmark::State& s) { ReadCase(s, path, 1, cell); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const int columns : {500, 500 * kGrowth})
        benchmark::RegisterBenchmark(Case("write_m1_new_columns", columns).c_str(),
                                     [=](benchmark::State& s) { WriteColumnsCase(s, data, columns); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (const long bytes : {1L << 20, (1L << 20) * kGrowth})
        benchmark::RegisterBenchmark(Case("find_long_pattern", bytes).c_str(), [=](benchmark::State& s) {
            FindCase(s, bytes);
        })->Unit(benchmark::kMillisecond);
    const auto growth = [&](const std::string& label, const std::string& name, long small) {
        checks.push_back(
            {label + " (4x the size)", Case(name, small * kGrowth), Case(name, small), false, kMostGrowth});
    };
    growth("read, one-line workbook with blanks between tags", "read_oneline_blanks", 25'000);
    growth("read, one-line workbook with one huge cell", "read_one_cell", 8L << 20);
    growth("write, method 1 with new column files", "write_m1_new_columns", 500);
    growth("find, 201-character pattern in a cell of one letter", "find_long_pattern", 1L << 20);
}

void PrintHelp()
{
    std::cout << "tabulari-bench-pathologies [--data=DIR] [Google Benchmark options]\n"
                 "  --data=DIR  where the input files are written (default bench-data)\n";
}

} // namespace

} // namespace tabulari

int main(int argc, char** argv)
{
    using namespace tabulari;
#if defined(__GLIBC__)
    // glibc raises its threshold for mapping a block of its own to the size of the last one freed, up to
    // 32 MiB: the small cases then read into memory warmed by their last repetition and the large ones into
    // new pages, which cost several microseconds each on some virtual machines. A fixed threshold gives
    // both new memory, as a process that opens a file once has.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    return RunBenchmarks(argc, argv, PrintHelp, [](BenchRun& run) {
        Register(run.data, run.checks);
        return true;
    });
}
