#include "editor/columnfile.h"

#include <algorithm>

#include "storage/tablefile.h"

namespace tabulari {
namespace {

Text Comparable(const Text& path)
{
    Text result = Lower(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

} // namespace

int ColumnWithFile(const Table& table, const Text& file, int column)
{
    const Text wanted = Comparable(file);
    for (int other = 0; other < table.ColumnCount; ++other) {
        if (other != column && Comparable(table.ColumnFiles[other]) == wanted)
            return other;
    }
    return -1;
}

ColumnFileUse UseOfColumnFile(const Text& file, int column, const Table& table, const Text& programFolder,
                              const Text& mainFile, const Text& catalogueFile)
{
    if (!ColumnFileStaysHome(file))
        return ColumnFileUse::OutsideFolder;
    const Text path = Comparable(programFolder + "/" + file);
    if (path == Comparable(catalogueFile))
        return ColumnFileUse::Catalogue;
    if (path == Comparable(mainFile))
        return ColumnFileUse::MainFile;
    if (ColumnWithFile(table, file, column) >= 0)
        return ColumnFileUse::OtherColumn;
    return ColumnFileUse::Free;
}

} // namespace tabulari
