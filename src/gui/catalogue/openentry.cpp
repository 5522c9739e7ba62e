/*
 * Records changes to one catalogue entry, found by an index fixed at construction. Each change
 * rewrites one attribute in the shared catalogue lines and then calls WriteCatalogue. The
 * catalogue is held by reference, so it must outlive this object, and the entry must keep its
 * position.
 */
#include "catalogue/openentry.h"

#include <utility>

#include "catalogue/catalogueui.h"
#include "text/cp1251.h"
#include "text/tagline.h"
#include "program.h"

namespace tabulari {

OpenEntry::OpenEntry(Catalogue& catalogue, long index, std::function<void(const Text&)> renamed)
    : catalogue_(catalogue), index_(index), renamed_(std::move(renamed))
{
}

WriteGuard OpenEntry::Guard() const
{
    return WriteGuard(ProgramFolder(), catalogue_.CatalogueLines, index_);
}

void OpenEntry::RecordSortColumn(const Text& sort)
{
    Record(FromUtf8("сорт"), sort);
}

void OpenEntry::RecordMainFile(const Text& file)
{
    Record(FromUtf8("файл"), file);
    // Called after Record, so the name is taken from the line that already holds the new file
    // value.
    renamed_(DisplayName(catalogue_.CatalogueLines, index_));
}

void OpenEntry::Record(const Text& attribute, const Text& value)
{
    TextList& lines = catalogue_.CatalogueLines;
    SetLine(lines, index_, SetAttr(GetLine(lines, index_), FromUtf8("База_данных"), attribute, value));
    WriteCatalogue(catalogue_);
}

} // namespace tabulari
