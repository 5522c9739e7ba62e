// Fuzz target: the one-pass workbook reader beside the tag-by-tag reader.
// Input: a first byte choosing the mode and the size of the blocks the bytes come in, then the document.
// Nothing breaks; whatever the one pass reads, it reads as the tag-by-tag reader reads the file's lines,
// and what it leaves it leaves untouched. In load mode the file is also read in parts on several threads,
// as many as the block size tells, with the same result.
#include "fuzz/tablecheck.h"
#include "storage/bytesheet.h"
#include "storage/linebuilders.h"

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
    const Table start =
        append ? Table{2, 1, {"x", "y"}, {"", ""}, {"5", ""}, {{"1"}, {"2"}}, {1}} : Table{};
    Table byLines = start;
    const SheetReading expected = ReadXmlSheetLineByLine(byLines, lines, append, {});

    Table inOnePass = start;
    std::size_t at = 0;
    const ByteSource source = [&](char* into, std::size_t room) {
        const std::size_t got = document.copy(into, std::min(room, block), at);
        at += got;
        return got;
    };
    const std::optional<SheetReading> reading = ReadXmlSheetBytes(inOnePass, source, document.size(), append);
    if (!append) {
        Table inParts;
        const std::optional<SheetReading> parts = ReadXmlSheetBytesInParts(inParts, document, 2 + block % 3);
        FUZZ_CHECK(parts.has_value() == reading.has_value());
        FUZZ_CHECK(fuzz::SameTable(inParts, inOnePass, false));
        if (parts && reading)
            FUZZ_CHECK(parts->rows == reading->rows && parts->columns == reading->columns &&
                       parts->replaced == reading->replaced && parts->sheets == reading->sheets);
    }
    if (!reading) {
        FUZZ_CHECK(fuzz::SameTable(inOnePass, start, false));
        return 0;
    }
    FUZZ_CHECK(fuzz::SameTable(inOnePass, byLines, false));
    FUZZ_CHECK(reading->sheets == expected.sheets && reading->sheetFound == expected.sheetFound);
    FUZZ_CHECK(reading->replaced == expected.replaced && reading->tooLarge == expected.tooLarge);
    FUZZ_CHECK(reading->rows == expected.rows && reading->columns == expected.columns);
    return 0;
}
