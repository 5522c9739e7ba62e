// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-storage: reading and writing the reference tables in each storage method, each beside its
// baseline: reading beside splitting the same files into lines, writing beside writing the same bytes
// once. Then the memory that opening the table takes, each method in a process of its own.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <benchmark/benchmark.h>

#include "bench/benchmain.h"
#include "bench/ratios.h"
#include "bench/reffiles.h"
#include "bench/reftable.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace tabulari {

namespace {

const TextList kMethods = {"1", "2", "3"};

std::string Name(const std::string& what, const Text& method)
{
    return what + "_m" + method;
}

std::string Case(const std::string& name, int rows)
{
    return name + "/" + std::to_string(rows);
}

bool SameCells(const Table& read, const Table& expected)
{
    return read.columnCount == expected.columnCount && read.rowCount == expected.rowCount &&
           std::equal(expected.cells.begin(), expected.cells.begin() + expected.columnCount,
                      read.cells.begin());
}

// Reads the file as opening a database does; an error text when the cells differ from `expected`.
std::string CheckReadsBack(const Text& path, const Text& method, const Table& expected)
{
    OpenDatabase database;
    database.tablePath = path;
    database.method = MethodOf(method);
    Table table;
    if (!LoadTableLines(database.tableLines, path, database.method))
        return "cannot read " + ToQString(path).toStdString();
    RereadTable(table, database);
    return SameCells(table, expected) ? "" : ToQString(path).toStdString() + " reads back other cells";
}

void ReadTableFile(benchmark::State& state, const Text& path, const Text& method, const std::string& error)
{
    if (!error.empty())
        state.SkipWithError(error.c_str());
    OpenDatabase database;
    database.tablePath = path;
    database.method = MethodOf(method);
    Table table;
    for (auto _ : state) {
        if (!LoadTableLines(database.tableLines, path, database.method))
            state.SkipWithError("the table file could not be read");
        RereadTable(table, database);
        benchmark::DoNotOptimize(table.rowCount);
        state.PauseTiming();
        table = Table{};
        database.tableLines.clear();
        state.ResumeTiming();
    }
}

void SplitIntoLines(benchmark::State& state, const TextList& paths)
{
    std::vector<TextList> lines(paths.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!LoadLines(lines[i], paths[i]))
                state.SkipWithError("a table file could not be read");
        benchmark::DoNotOptimize(lines.data());
        state.PauseTiming();
        for (TextList& file : lines)
            file = TextList{};
        state.ResumeTiming();
    }
}

// The reference table under other file names, so that writing never touches the files read.
Table TableToWrite(int rows)
{
    Table table = ReferenceTable(rows);
    for (Text& file : table.columnFiles)
        file = "w" + file;
    return table;
}

Text WrittenFile(const Text& folder, int rows, const Text& method)
{
    return folder + "/wref-" + std::to_string(rows) + "-" + method + (method == "3" ? ".xml" : ".txt");
}

Text SheetName(int rows)
{
    return "ref-" + std::to_string(rows);
}

// Writes the table of an open database, as every change in the editor does: tableLines hold the main
// file as opened, and then as last written.
void WriteTableFiles(benchmark::State& state, const Text& folder, int rows, const Text& method)
{
    Table table = TableToWrite(rows);
    OpenDatabase database;
    database.tablePath = WrittenFile(folder, rows, method);
    database.method = MethodOf(method);
    if (!LoadTableLines(database.tableLines, ReferenceFile(folder, rows, method), database.method))
        state.SkipWithError("the table file could not be read");
    for (auto _ : state) {
        if (!WriteTable(table, database, SheetName(rows)).empty()) {
            state.SkipWithError("a file could not be written");
            break;
        }
    }
}

struct FileBytes {
    QString path;
    std::string bytes;
};

// The files WriteTable writes for the table, with their bytes.
std::vector<FileBytes> BytesToWrite(const Text& folder, int rows, const Text& method)
{
    Table table = TableToWrite(rows);
    std::vector<FileBytes> files;
    if (method == "1") {
        for (int c = 0; c < table.columnCount; ++c)
            files.push_back({*NativePath(folder + "/" + table.columnFiles[c]), JoinLines(table.cells[c])});
    }
    files.push_back({*NativePath(WrittenFile(folder, rows, method)),
                     JoinLines(TableFileLines(table, MethodOf(method), "", SheetName(rows)).Unpacked())});
    return files;
}

// One write of the bytes, as safe as SaveLines: a new file synced to disk and renamed over the old one.
bool WriteOnce(const FileBytes& file)
{
    QSaveFile out(file.path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(file.bytes.size());
    if (out.write(file.bytes.data(), size) != size || !out.flush() || ::fdatasync(out.handle()) != 0) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    return out.commit();
}

void WriteSameBytes(benchmark::State& state, const Text& folder, int rows, const Text& method)
{
    const std::vector<FileBytes> files = BytesToWrite(folder, rows, method);
    for (auto _ : state) {
        for (const FileBytes& file : files) {
            if (!WriteOnce(file)) {
                state.SkipWithError("a file could not be written");
                return;
            }
        }
    }
}

// Registers the cases of one table size; returns how many files did not read back the reference table.
int RegisterCases(const Text& folder, int rows, std::vector<RatioCheck>& checks, int targetRows)
{
    int errors = 0;
    const Table expected = ReferenceTable(rows);
    // Reading within twice the time of splitting the same bytes into lines, writing within 2.5 times one
    // safe write of the same bytes.
    const double readTarget = rows == targetRows ? 2 : 0;
    const double writeTarget = rows == targetRows ? 2.5 : 0;
    for (const Text& method : kMethods) {
        const Text path = ReferenceFile(folder, rows, method);
        const std::string error = CheckReadsBack(path, method, expected);
        if (!error.empty()) {
            std::cerr << "error: " << error << "\n";
            ++errors;
        }
        benchmark::RegisterBenchmark(Name("read", method).c_str(), ReadTableFile, path, method, error)
            ->Arg(rows)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("read_baseline", method).c_str(), SplitIntoLines,
                                     ReferenceFiles(folder, rows, method))
            ->Arg(rows)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        checks.push_back({"read, method " + method + ", " + std::to_string(rows) + " rows",
                          Case(Name("read", method), rows), Case(Name("read_baseline", method), rows), false,
                          readTarget});
    }
    for (const Text& method : kMethods) {
        benchmark::RegisterBenchmark(Name("write", method).c_str(), WriteTableFiles, folder, rows, method)
            ->Arg(rows)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("write_baseline", method).c_str(), WriteSameBytes, folder, rows,
                                     method)
            ->Arg(rows)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        checks.push_back({"write, method " + method + ", " + std::to_string(rows) + " rows",
                          Case(Name("write", method), rows), Case(Name("write_baseline", method), rows),
                          false, writeTarget});
    }
    const Text workbook = OneLineWorkbookFile(folder, rows);
    const std::string error = CheckReadsBack(workbook, "3", expected);
    if (!error.empty()) {
        std::cerr << "error: " << error << "\n";
        ++errors;
    }
    benchmark::RegisterBenchmark("read_oneline", ReadTableFile, workbook, Text("3"), error)
        ->Arg(rows)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read_oneline_baseline", SplitIntoLines, TextList{workbook})
        ->Arg(rows)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    checks.push_back({"read one-line workbook, " + std::to_string(rows) + " rows", Case("read_oneline", rows),
                      Case("read_oneline_baseline", rows), false, readTarget});
    return errors;
}

// Runs tabulari-bench-loadpeak beside this program for each method; returns how many exceeded 4x.
int PrintPeakMemory(const Text& folder, int rows)
{
    const QString probe =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/tabulari-bench-loadpeak";
    const double reference = QFileInfo(ToQString(ReferenceFile(folder, rows, "2"))).size();
    std::printf("\nMemory to open the %d-row table (method 2 file: %.1f MB), each in a process of its own:\n",
                rows, reference / 1e6);
    int missed = 0;
    const auto measure = [&](const std::string& label, const Text& path, const Text& method) {
        QProcess process;
        process.start(probe, {ToQString(path), ToQString(method), ToQString(folder)});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::printf("  %-26s could not be measured: %s\n", label.c_str(),
                        process.readAllStandardError().trimmed().constData());
            return;
        }
        long long peak = 0, held = 0, table = 0;
        std::sscanf(process.readAllStandardOutput().constData(), "%lld %lld %lld", &peak, &held, &table);
        const bool met = peak < 4 * reference;
        missed += met ? 0 : 1;
        std::printf("  %-26s peak %7.1f MB = %4.2fx  held %7.1f MB = %4.2fx  table alone %7.1f MB = %4.2fx  "
                    "(target peak < 4x: %s)\n",
                    label.c_str(), peak / 1e6, peak / reference, held / 1e6, held / reference, table / 1e6,
                    table / reference, met ? "met" : "MISSED");
    };
    for (const Text& method : kMethods)
        measure("method " + method, ReferenceFile(folder, rows, method), method);
    measure("one-line workbook", OneLineWorkbookFile(folder, rows), "3");
    return missed;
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
    int errors = 0;
    return RunBenchmarks(
        argc, argv, PrintHelp,
        [&](BenchRun& run) {
            for (int rows : run.options.rows) {
                if (const TextList unwritten = WriteReferenceFiles(run.data, rows); !unwritten.empty()) {
                    std::cerr << "cannot write the reference files in " << run.options.data << "\n";
                    return false;
                }
                errors += RegisterCases(run.data, rows, run.checks, run.options.targetRows);
            }
            return true;
        },
        [&](const BenchRun& run) {
            for (int rows : run.options.rows) {
                if (rows == run.options.targetRows)
                    PrintPeakMemory(run.data, rows);
            }
            // Targets missed are figures to read; a file that reads back other cells is a fault.
            return errors == 0 ? 0 : 1;
        });
}
