// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a workbook's worksheet straight from the file's bytes in one pass, with no lines kept: the
// fast way when the whole file is at hand and only the table is wanted.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/storage/bytesource.h"
#include "core/storage/packedlines.h"
#include "core/storage/table.h"
#include "core/storage/tablereading.h"
#include "core/text/workprogress.h"

namespace tabulari {

// Reads the workbook into the table exactly as ReadXmlSheetLineByLine reads the file's lines, with the same
// verdict, when the file keeps to what one forward pass can read so: no zero bytes, not UTF-16, its
// prefixes bound, at most one worksheet,
// and a size that the line reader's budget, which counts a CR LF as one byte, judges alike. For any other
// file it gives nothing and leaves the table as it was, for the line reader. In load mode the table must be
// empty. The file comes from `source` block by block, and only the part not yet read through is held; `size`
// is the file's size as far as it is known, for the room the table is given.
std::optional<TableReading> ReadXmlSheetBytes(Table& table, const ByteSource& source, std::uint64_t size,
                                              bool append = false);
// The same for bytes at hand.
std::optional<TableReading> ReadXmlSheetBytes(Table& table, std::string_view bytes, bool append = false);

// The same reading in load mode, with the file cut into up to `parts` parts at Row tags and the later parts'
// rows read on threads of their own at once. A part's rows are joined to those before it only where they
// come out as reading on in order places them; elsewhere the reading goes on in order: the result is always
// ReadXmlSheetBytes's. `joined`, when given, gets how many parts were joined.
std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, const ByteSourceAt& sourceAt,
                                                     std::uint64_t size, int parts, int* joined = nullptr);
std::optional<TableReading> ReadXmlSheetBytesInParts(Table& table, std::string_view bytes, int parts,
                                                     int* joined = nullptr);
// ReadXmlSheetLineByLine's reading of a workbook's lines in load mode, in up to `parts` parts read at once as
// ReadXmlSheetBytesInParts reads a file, with the same table and verdict; nothing, and the table left as it
// was, where the lines cannot be read so (they hold no later part, or read in parts they read otherwise).
// `progress` hears of the bytes all the parts have read, on the calling thread; stopped through it, the
// reading leaves the table empty and says so (stopped).
std::optional<TableReading> ReadXmlSheetLinesInParts(Table& table, const PackedLines& lines, int parts,
                                                     const WorkProgress& progress = {},
                                                     int* joined = nullptr);
// The parts a file of `size` bytes is best read in on this machine.
int PartsToReadIn(std::uint64_t size);

} // namespace tabulari
