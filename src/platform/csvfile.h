// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CSV files on disk: what a file's first bytes suggest, reading one into a table, writing a table as one.
#pragma once

#include <optional>

#include "core/storage/csvchoices.h"
#include "core/storage/table.h"
#include "core/storage/tablereading.h"
#include "core/text/workprogress.h"
#include "platform/outcome.h"

namespace tabulari {

// The choices the file's first bytes suggest, with the encoding and separator given (DetectCsvChoices);
// fails when the file cannot be read.
Outcome DetectCsvFile(const Text& path, CsvChoices& choices, std::optional<TextEncoding> encoding = {},
                      std::optional<char> separator = {});
// The byte-order mark the file starts with, if any (nothing too when it cannot be read).
std::optional<ByteOrderMark> CsvFileMark(const Text& path);
// The first rows of the file as they will be read with `choices` (CsvPreview of its first kCsvLookBytes),
// at most `rows`; fails when the file cannot be read.
Outcome PreviewCsvFile(const Text& path, const CsvChoices& choices, int rows, Table& preview);
// Reads the file into `table` (emptied first) as `choices` say, block by block: the file's bytes are never
// held whole. `progress` hears of the bytes read; a stop is told in `reading` (stopped). Fails when the
// file cannot be opened or read, the table then holding what was read before.
Outcome ReadCsvFile(Table& table, const Text& path, const CsvChoices& choices, TableReading& reading,
                    const WorkProgress& progress = {});
// Writes the table as CsvOfTable gives it (UTF-8, comma, quotes as RFC 4180) as SaveLines writes files:
// the old file stays until every byte is on the disk.
Outcome WriteCsvFile(const Table& table, const Text& path);

} // namespace tabulari
