// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the readers of storage methods 1 and 2, with the column files served from memory.
// Input: a first byte choosing the method text and the mode, then the main file and the column files,
// separated by 0x1E; the n-th column file asked for is the n-th part after the main file.
// Nothing breaks, no column file outside the program folder is asked for, and a table read in load mode
// reads back the same after it is written by the same method.
#include <map>

#include "core/storage/tablefile.h"
#include "fuzz/tablecheck.h"

namespace tabulari {
namespace {

const Text kRecord = "<\xC7\xE0\xEF\xE8\xF1\xFC"; // <Запись

// A name that, joined to the program folder, stays inside it: relative, no drive, never above its start.
bool InsideProgramFolder(const Text& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    long depth = 0;
    Text part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        if (depth < 0)
            return false;
        part.clear();
    }
    return true;
}

// The lines as they come back from the disk: every line ends in CR LF on writing.
TextList ThroughDisk(const TextList& lines)
{
    return SplitLines(JoinLines(lines));
}

// What the written table can be expected to read back as; texts it cannot hold end the check.
bool RoundTripHolds(const Table& table, StorageMethod method)
{
    for (int column = 0; column < table.columnCount; ++column) {
        // A header line holding the record opening is read as the first record, which is how the format is.
        for (const Text* text :
             {&table.columnNames[column], &table.columnFiles[column], &table.columnWidths[column]})
            if (text->find(kRecord) != Text::npos)
                return false;
    }
    if (!KeepsColumnFiles(method))
        return true;
    // Method 1 keeps rows only in column files: one per column, each inside the program folder.
    if (table.columnCount == 0 && table.rowCount > 0)
        return false;
    std::map<Text, int> seen;
    for (int column = 0; column < table.columnCount; ++column)
        if (!ColumnFileStaysHome(table.columnFiles[column]) || seen[table.columnFiles[column]]++ > 0)
            return false;
    return true;
}

void CheckRoundTrip(Table table, StorageMethod method)
{
    const TextList lines =
        ThroughDisk(TableFileLines(table, method, "2024 03 07 - 09 05 31", "Sheet").Unpacked());
    if (!RoundTripHolds(table, method))
        return;
    std::map<Text, TextList> columnFiles;
    for (int column = 0; column < table.columnCount; ++column)
        columnFiles[table.columnFiles[column]] = ThroughDisk(table.cells[column]);
    Table again;
    const TableReading reading = ReadTableLines(
        again, lines, method, false,
        [&](const Text& name, TableReading&) -> std::optional<TextList> {
            const auto found = columnFiles.find(name);
            return found == columnFiles.end() ? std::nullopt : std::optional<TextList>(found->second);
        },
        {});
    fuzz::CheckTableShape(again);
    FUZZ_CHECK(fuzz::SameTable(table, again, true));
    // What the program writes it reads whole.
    FUZZ_CHECK(reading.ReadWhole());
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tabulari;
    if (size == 0)
        return 0;
    static const Text kMethods[] = {"1", "2", "", "x"};
    const StorageMethod method = MethodOf(kMethods[data[0] % 4]);
    const bool append = (data[0] & 4) != 0;
    const auto parts = fuzz::SplitInput(data + 1, size - 1, 64, '\x1E');
    std::size_t asked = 0;
    const ColumnFileLoader loader = [&](const Text& name, TableReading&) -> std::optional<TextList> {
        FUZZ_CHECK(InsideProgramFolder(name));
        ++asked;
        if (asked >= parts.size() || parts[asked].empty())
            return std::nullopt;
        return SplitLines(parts[asked]);
    };
    Table table;
    if (append) {
        // A small table already open, as an import finds it.
        ReadTableLines(table,
                       SplitLines("<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"a\">\r\n" + kRecord +
                                  " \xEF\xEE\xEB\xE5\x30\x30\x30=\"1\">"),
                       StorageMethod::TagLines, false, {}, {});
    }
    ReadTableLines(table, SplitLines(parts[0]), method, append, loader, {});
    fuzz::CheckTableShape(table);
    if (!append)
        CheckRoundTrip(table, method);
    return 0;
}
