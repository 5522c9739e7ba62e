// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/openentry.h"

#include <utility>

#include "core/catalogue/cataloguenames.h"
#include "gui/catalogue/cataloguechecks.h"
#include "gui/support/storedcatalogue.h"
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

void OpenEntry::RecordSortColumn(const Text& sort)
{
    Record(cataloguenames::kSort, sort);
}

void OpenEntry::RecordMainFile(const Text& file)
{
    Record(cataloguenames::kFile, file);
    // Worked out after Record, from lines that already hold the new file. An empty renamed_ would
    // throw here.
    renamed_(DisplayName(catalogue_.catalogueLines, index_));
}

void OpenEntry::Record(std::string_view attribute, const Text& value)
{
    SetEntryValue(catalogue_.catalogueLines, index_, attribute, value);
    WriteCatalogue(catalogue_);
}

} // namespace tabulari
