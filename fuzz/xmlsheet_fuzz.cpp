// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the XML Spreadsheet reader, with the worksheet chosen by the input.
// Input: a first byte choosing the worksheet (and the mode), then the document.
// Nothing breaks, the sheet chooser is asked only with two or more names, a table read in load mode reads
// back the same after it is written as a workbook, whose reading is whole: well-formed XML.
#include "core/storage/tablefile.h"
#include "core/storage/xmlsheet.h"
#include "fuzz/tablecheck.h"

namespace tabulari {
namespace {

bool RoundTripHolds(const Table& table)
{
    // The reader may grow a table far beyond its file (a cell placed far away), up to its memory budget;
    // writing such a table back and reading it again only measures time and memory.
    if (static_cast<long long>(table.columnCount) * (table.rowCount + 1) > (1 << 16))
        return false;
    // The format keeps rows only through their cells.
    if (table.columnCount == 0 && table.rowCount > 0)
        return false;
    // Widths are read up to a decimal point.
    for (int column = 0; column < table.columnCount; ++column)
        if (table.columnWidths[column].find('.') != Text::npos)
            return false;
    return true;
}

void CheckRoundTrip(const Table& table)
{
    if (!RoundTripHolds(table))
        return;
    Table again;
    const TableReading reading =
        ReadTableLines(again, SplitLines(JoinLines(XmlSheetLines(table, "Sheet").Unpacked())),
                       StorageMethod::Workbook, false, {}, {});
    FUZZ_CHECK(reading.xmlError.empty() && reading.cut == TableReading::Cut::None);
    fuzz::CheckTableShape(again);
    FUZZ_CHECK(fuzz::SameTable(table, again, false));
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tabulari;
    if (size == 0)
        return 0;
    const int choice = (data[0] & 0x80) != 0 ? -1 : data[0] & 0x07;
    const bool append = (data[0] & 0x40) != 0;
    const std::string document(reinterpret_cast<const char*>(data + 1), size - 1);
    const TextList lines = SplitLines(document);
    Table table;
    if (append)
        ReadTableLines(table,
                       SplitLines("<Workbook><Worksheet><Table><Row><Cell><Data>a</Data></Cell></Row>"),
                       StorageMethod::Workbook, false, {}, {});
    ReadTableLines(table, lines, StorageMethod::Workbook, append, {}, [&](const TextList& names) {
        FUZZ_CHECK(names.size() >= 2);
        return choice;
    });
    fuzz::CheckTableShape(table);
    if (!append)
        CheckRoundTrip(table);
    return 0;
}
