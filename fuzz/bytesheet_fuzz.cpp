// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the one-pass workbook reader beside the reader of the file's lines, and the readings in parts,
// of the file's bytes and of its lines, beside the one passes.
// Input: a first byte choosing the mode and the size of the blocks the bytes come in, then the document.
// Nothing breaks; whatever the one pass reads, it reads as the line reader reads the file's lines, with the
// same verdict, and what it leaves it leaves untouched. In load mode the file is also read in parts on
// several threads, as many as the block size tells, with the same table and verdict, and so are its lines:
// whatever that reading reads, it reads as the line reader does, and what it leaves it leaves untouched.
#include "core/storage/bytesheet.h"
#include "core/storage/linebuilders.h"
#include "core/storage/xmlsheet.h"
#include "fuzz/tablecheck.h"

namespace {

// The whole verdict but the lines of methods 1 and 2, which a workbook has none of.
bool SameVerdict(const tabulari::TableReading& a, const tabulari::TableReading& b)
{
    return a.sheets == b.sheets && a.sheetFound == b.sheetFound && a.replaced == b.replaced &&
           a.tooLarge == b.tooLarge && a.rows == b.rows && a.columns == b.columns &&
           a.notWorkbook == b.notWorkbook && a.cut == b.cut && a.formulas == b.formulas &&
           a.merges == b.merges && a.numberFormats == b.numberFormats && a.styles == b.styles &&
           a.unreadTags == b.unreadTags && a.firstUnreadTag == b.firstUnreadTag &&
           a.unknownEncoding == b.unknownEncoding && a.xmlError == b.xmlError &&
           a.xmlErrorLine == b.xmlErrorLine && a.xmlErrorColumn == b.xmlErrorColumn &&
           a.lineBreaks == b.lineBreaks && a.overwritten == b.overwritten;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tabulari;
    if (size == 0)
        return 0;
    const bool append = (data[0] & 0x80) != 0;
    const std::size_t block = 1 + (data[0] & 0x7F);
    const std::string document(reinterpret_cast<const char*>(data + 1), size - 1);

    PackedLines lines;
    LineSplitter splitter(lines);
    splitter.Feed(document);
    splitter.Finish();
    const Table start = append ? Table{2, 1, {"x", "y"}, {"", ""}, {"5", ""}, {{"1"}, {"2"}}, {1}} : Table{};
    Table byLines = start;
    const TableReading expected = ReadXmlSheetLineByLine(byLines, lines, append, {});

    Table inOnePass = start;
    std::size_t at = 0;
    const ByteSource source = [&](char* into, std::size_t room) {
        const std::size_t got = document.copy(into, std::min(room, block), at);
        at += got;
        return got;
    };
    const std::optional<TableReading> reading = ReadXmlSheetBytes(inOnePass, source, document.size(), append);
    if (!append) {
        Table linesInParts;
        const std::optional<TableReading> fromLines =
            ReadXmlSheetLinesInParts(linesInParts, lines, 2 + block % 3);
        FUZZ_CHECK(fuzz::SameTable(linesInParts, fromLines ? byLines : start, false));
        if (fromLines)
            FUZZ_CHECK(SameVerdict(*fromLines, expected));
        Table inParts;
        const std::optional<TableReading> parts = ReadXmlSheetBytesInParts(inParts, document, 2 + block % 3);
        FUZZ_CHECK(parts.has_value() == reading.has_value());
        FUZZ_CHECK(fuzz::SameTable(inParts, inOnePass, false));
        if (parts && reading)
            FUZZ_CHECK(SameVerdict(*parts, *reading));
    }
    if (!reading) {
        FUZZ_CHECK(fuzz::SameTable(inOnePass, start, false));
        return 0;
    }
    FUZZ_CHECK(fuzz::SameTable(inOnePass, byLines, false));
    FUZZ_CHECK(SameVerdict(*reading, expected));
    return 0;
}
