// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/openentry.h"

#include <optional>
#include <utility>

#include "core/catalogue/cataloguenames.h"
#include "gui/support/storedcatalogue.h"
#include "platform/cataloguefile.h"
#include "platform/filereading.h"
#include "platform/program.h"

namespace tabulari {

// Ties one catalogue entry to the open table: a recorded value goes into the catalogue's lines in
// memory first, and the catalogue is then written from them. The catalogue is held by reference
// and must outlive this object, and the index is fixed here, so the entry must keep its place
// meanwhile.
OpenEntry::OpenEntry(Catalogue& catalogue, long index, std::function<void(const Text&)> renamed)
    : catalogue_(catalogue), index_(index), renamed_(std::move(renamed))
{
}

WriteGuard OpenEntry::Guard() const
{
    return WriteGuard(ProgramFolder(), catalogue_.catalogueLines, index_);
}

WriteGuard OpenEntry::GuardForOtherFiles() const
{
    return WriteGuard(ProgramFolder(), catalogue_.catalogueLines, -1);
}

namespace {

// The catalogue's lines on disk, when they can be read and hold entry `index`.
std::optional<TextList> LinesOnDisk(long index)
{
    TextList lines;
    if (!LoadLines(lines, CataloguePathIn(ProgramFolder())) || index < 0 ||
        index >= static_cast<long>(lines.size()))
        return std::nullopt;
    return lines;
}

} // namespace

Text OpenEntry::MainFileOnDisk() const
{
    CatalogueEntry entry;
    const std::optional<TextList> lines = LinesOnDisk(index_);
    if (!lines || !ReadEntry(*lines, index_, entry))
        return {};
    return EntryPath(entry.file, MethodOf(entry.method), ProgramFolder());
}

void OpenEntry::TakeLineOnDisk()
{
    const std::optional<TextList> lines = LinesOnDisk(index_);
    TextList& own = catalogue_.catalogueLines;
    if (!lines || index_ >= static_cast<long>(own.size()))
        return;
    own[static_cast<std::size_t>(index_)] = (*lines)[static_cast<std::size_t>(index_)];
    renamed_(DisplayName(own, index_));
}

bool OpenEntry::RecordSortColumn(const Text& sort)
{
    return Record(cataloguenames::kSort, sort);
}

void OpenEntry::RecordMainFile(const Text& file)
{
    Record(cataloguenames::kFile, file);
    // Worked out after Record, from lines that already hold the new file. An empty renamed_ would
    // throw here.
    renamed_(DisplayName(catalogue_.catalogueLines, index_));
}

bool OpenEntry::Record(std::string_view attribute, const Text& value)
{
    SetEntryValue(catalogue_.catalogueLines, index_, attribute, value);
    return WriteCatalogue(catalogue_);
}

} // namespace tabulari
