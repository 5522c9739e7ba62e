// Reading a workbook's worksheet straight from the file's bytes in one pass, with no lines kept: the
// fast way when the whole file is at hand and only the table is wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "storage/table.h"
#include "storage/xmlsheet.h"

namespace tabulari {

// A file's bytes as they are read: each call puts up to `room` bytes at `into` and says how many; 0 at the
// end of the file.
using ByteSource = std::function<std::size_t(char* into, std::size_t room)>;

// Reads the workbook into the table exactly as ReadXmlSheetLineByLine reads the file's lines, when the
// file keeps to what one forward pass can read so: no zero bytes, at most one worksheet, every "<" opening
// a tag that ends before the next "<", the Column, Row, Cell and Data start tags of the sheet each on one
// line, and every Data element's text ending on its line at its closing tag. For any other file it gives
// nothing and leaves the table as it was, for the line reader. In load mode the table must be empty.
// The file comes from `source` block by block, and only the part not yet read through is held; `size` is
// the file's size as far as it is known, for the room the table is given.
std::optional<SheetReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append = false);
// The same for bytes at hand.
std::optional<SheetReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append = false);

} // namespace tabulari
