// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the CSV reader with each encoding and separator. Input: a first byte choosing the encoding,
// the separator and whether the first row names the columns, a second byte where the file's bytes are cut
// in two pieces, then the file.
// Nothing breaks; the table is sound and holds no line break or zero byte; reading in two pieces gives what
// reading at once gives; and the table written as CSV reads back the same, whole and with nothing lost.
#include <string_view>

#include "core/storage/csvreading.h"
#include "core/storage/csvtable.h"
#include "fuzz/tablecheck.h"

namespace tabulari {
namespace {

bool OneLine(const Text& text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == Text::npos;
}

void CheckCells(const Table& table)
{
    for (int column = 0; column < table.columnCount; ++column) {
        FUZZ_CHECK(OneLine(table.columnNames[column]));
        for (const Text& cell : table.cells[column])
            FUZZ_CHECK(OneLine(cell));
    }
}

bool SameVerdict(const TableReading& a, const TableReading& b)
{
    return a.lineBreaks == b.lineBreaks && a.zeroCharacters == b.zeroCharacters && a.cutQuote == b.cutQuote &&
           a.longerRows == b.longerRows && a.firstLongerRow == b.firstLongerRow && a.replaced == b.replaced;
}

void CheckWrittenReadsBack(const Table& table)
{
    // No column: not even a line of names to write.
    if (table.columnCount == 0)
        return;
    Table again;
    const TableReading reading = ReadCsv(again, CsvOfTable(table, false), {TextEncoding::Utf8, ',', true});
    fuzz::CheckTableShape(again);
    FUZZ_CHECK(fuzz::SameTable(table, again, false));
    FUZZ_CHECK(reading.ReadWhole() && !reading.Lossy() && reading.longerRows == 0);
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tabulari;
    if (size < 2)
        return 0;
    static const TextEncoding kEncodings[] = {TextEncoding::Utf8,    TextEncoding::Utf16Le,
                                              TextEncoding::Utf16Be, TextEncoding::Windows1251,
                                              TextEncoding::Koi8R,   TextEncoding::Cp866};
    static const char kSeparators[] = {',', ';', '\t', '|', ' ', '\xB9', 'a', '\''};
    CsvChoices choices;
    choices.encoding = kEncodings[(data[0] & 7) % 6];
    choices.separator = kSeparators[(data[0] >> 3) & 7];
    choices.header = (data[0] & 0x40) == 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t cut = file.empty() ? 0 : data[1] % (file.size() + 1);

    Table table;
    const TableReading reading = ReadCsv(table, file, choices);
    fuzz::CheckTableShape(table);
    CheckCells(table);

    Table pieces;
    CsvReader reader(pieces, choices);
    reader.Feed(file.substr(0, cut));
    reader.Feed(file.substr(cut));
    FUZZ_CHECK(SameVerdict(reader.Finish(), reading));
    FUZZ_CHECK(fuzz::SameTable(table, pieces, true));

    CheckWrittenReadsBack(table);
    const Table preview = CsvPreview(file, (data[1] & 2) != 0, choices, 20);
    fuzz::CheckTableShape(preview);
    FUZZ_CHECK(preview.rowCount <= 20);
    // The choices found for the bytes are ones the reader takes.
    const CsvChoices found = DetectCsvChoices(file, (data[1] & 1) != 0);
    FUZZ_CHECK(UsableSeparator(found.separator));
    return 0;
}
