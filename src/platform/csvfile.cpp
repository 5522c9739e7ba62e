// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/csvfile.h"

#include <vector>

#include "core/storage/csvreading.h"
#include "core/storage/csvtable.h"
#include "platform/filereading.h"
#include "platform/safewrite.h"

namespace tabulari {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

// Fills `block` from `source` as far as it goes; false at the end of the file.
std::size_t FillBlock(const ByteSource& source, std::vector<char>& block)
{
    std::size_t got = 0;
    while (got < block.size()) {
        const std::size_t read = source(block.data() + got, block.size() - got);
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

} // namespace

Outcome DetectCsvFile(const Text& path, CsvChoices& choices, std::optional<TextEncoding> encoding,
                      std::optional<char> separator)
{
    return ReadFileBytes(path, [&](const ByteSourceAt& sourceAt, std::uint64_t size) {
        std::vector<char> block(kCsvLookBytes);
        const std::size_t got = FillBlock(sourceAt(0), block);
        choices = DetectCsvChoices(std::string_view(block.data(), got), size > got, encoding, separator);
    });
}

std::optional<ByteOrderMark> CsvFileMark(const Text& path)
{
    std::optional<ByteOrderMark> mark;
    const Outcome read = ReadFileBytes(path, [&](const ByteSourceAt& sourceAt, std::uint64_t) {
        std::vector<char> block(4);
        const std::size_t got = FillBlock(sourceAt(0), block);
        mark = ByteOrderMarkOf(std::string_view(block.data(), got));
    });
    return read ? mark : std::nullopt;
}

Outcome PreviewCsvFile(const Text& path, const CsvChoices& choices, int rows, Table& preview)
{
    return ReadFileBytes(path, [&](const ByteSourceAt& sourceAt, std::uint64_t size) {
        std::vector<char> block(kCsvLookBytes);
        const std::size_t got = FillBlock(sourceAt(0), block);
        preview = CsvPreview(std::string_view(block.data(), got), size > got, choices, rows);
    });
}

Outcome ReadCsvFile(Table& table, const Text& path, const CsvChoices& choices, TableReading& reading,
                    const WorkProgress& progress)
{
    ClearTable(table);
    reading = {};
    return ReadFileBytes(path, [&](const ByteSourceAt& sourceAt, std::uint64_t size) {
        CsvReader reader(table, choices);
        const ByteSource source = sourceAt(0);
        std::vector<char> block(kReadBlock);
        std::uint64_t done = 0;
        for (;;) {
            const std::size_t got = FillBlock(source, block);
            if (got == 0)
                break;
            reader.Feed(std::string_view(block.data(), got));
            done += got;
            if (progress &&
                !progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(std::max(size, done)))) {
                reading = reader.Finish();
                reading.stopped = true;
                return;
            }
        }
        reading = reader.Finish();
    });
}

Outcome WriteCsvFile(const Table& table, const Text& path)
{
    LineFileWriter writer(path);
    WriteCsv(table, false, [&](std::string_view piece) { writer.PutBytes(piece); });
    return writer.Commit();
}

} // namespace tabulari
