// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-csv: a CSV file of the reference table read, and converted to a method 2 file as
// `tabulari-cli convert --from csv --to 2` does, each beside reading the same rows from the method 2 file,
// alternately. Target: the conversion within 2x of that reading. The CSV file is the reference table as
// `tabulari-cli convert --to csv` writes it (UTF-8, comma), kept beside the other reference files.
//
//   tabulari-bench-csv [rows] [runs] [data folder]     e.g. tabulari-bench-csv 1000000 5
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "bench/reffiles.h"
#include "platform/csvfile.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool SameCells(const Table& read, const Table& expected)
{
    return read.columnCount == expected.columnCount && read.rowCount == expected.rowCount &&
           std::equal(expected.cells.begin(), expected.cells.begin() + expected.columnCount,
                      read.cells.begin()) &&
           std::equal(expected.columnNames.begin(), expected.columnNames.begin() + expected.columnCount,
                      read.columnNames.begin());
}

Table ReadMethodTwo(const Text& path)
{
    OpenDatabase database;
    database.tablePath = path;
    database.method = StorageMethod::TagLines;
    Table table;
    if (!LoadTableLines(database.tableLines, path, database.method))
        std::abort();
    RereadTable(table, database);
    return table;
}

// Read as the command line reads it: the choices found from the file first.
Table ReadCsvTable(const Text& path)
{
    CsvChoices choices;
    TableReading reading;
    Table table;
    if (!DetectCsvFile(path, choices) || !ReadCsvFile(table, path, choices, reading) || reading.Lossy())
        std::abort();
    return table;
}

} // namespace
} // namespace tabulari

int main(int argc, char* argv[])
{
    using namespace tabulari;
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    QTemporaryDir scratch;
    const Text folder = argc > 3 ? Text(argv[3]) : FromQString(scratch.path());
    if (!WriteReferenceFiles(folder, rows).empty())
        return 1;
    const Text methodTwo = ReferenceFile(folder, rows, "2");
    const Text csv = folder + "/ref-" + std::to_string(rows) + ".csv";
    const Table reference = ReadMethodTwo(methodTwo);
    if (!FileFound(csv) && !WriteCsvFile(reference, csv))
        return 1;
    if (!SameCells(ReadCsvTable(csv), reference)) {
        std::fprintf(stderr, "%s reads back other cells\n", ToQString(csv).toStdString().c_str());
        return 1;
    }

    const Text converted = folder + "/csv-converted.txt";
    const WriteGuard guard(folder, {}, -1);
    std::vector<double> readTwo;
    std::vector<double> readCsv;
    std::vector<double> convert;
    for (int run = 0; run < runs; ++run) {
        readTwo.push_back(Seconds([&] { ReadMethodTwo(methodTwo); }));
        readCsv.push_back(Seconds([&] { ReadCsvTable(csv); }));
        QFile::remove(ToQString(converted));
        convert.push_back(Seconds([&] {
            Table table = ReadCsvTable(csv);
            OpenDatabase database;
            database.tablePath = converted;
            database.method = StorageMethod::TagLines;
            if (!WriteTableFiles(table, database, "csv-converted", guard).empty())
                std::abort();
        }));
    }
    QFile::remove(ToQString(converted));
    const double base = Median(readTwo);
    std::printf("%d rows, %d runs each (medians); the CSV file %llu bytes, the method 2 file %llu bytes\n",
                rows, runs, static_cast<unsigned long long>(FileSize(csv)),
                static_cast<unsigned long long>(FileSize(methodTwo)));
    std::printf("  read the method 2 file       %7.3f s\n", base);
    std::printf("  read the CSV file            %7.3f s  %.2fx\n", Median(readCsv), Median(readCsv) / base);
    const double ratio = Median(convert) / base;
    std::printf("  convert CSV to method 2      %7.3f s  %.2fx  (target <= 2x: %s)\n", Median(convert), ratio,
                ratio <= 2.0 ? "met" : "MISSED");
    return 0;
}
