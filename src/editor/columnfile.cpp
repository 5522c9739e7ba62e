/*
 * Decides whether a file name may serve a table column, and finds the column that already uses a
 * file. Names and paths are brought to one spelling by Comparable before they are compared, so the
 * disk is never consulted. UseOfColumnFile runs its checks in order and reports the first conflict
 * it meets.
 */
#include "editor/columnfile.h"

#include <algorithm>

#include "storage/tablefile.h"

namespace tabulari {
namespace {

// "Data\A.TXT" and "data/a.txt" both become "data/a.txt"; the result is for comparing only, not
// for opening files.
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

bool SameFilePath(const Text& a, const Text& b)
{
    return Comparable(a) == Comparable(b);
}

int ColumnAtPath(const Table& table, const Text& path, const Text& programFolder)
{
    for (int column = 0; column < table.ColumnCount; ++column) {
        if (SameFilePath(path, programFolder + "/" + table.ColumnFiles[column]))
            return column;
    }
    return -1;
}

ColumnFileUse UseOfColumnFile(const Text& file, int column, const Table& table, const Text& programFolder,
                              const Text& mainFile, const Text& catalogueFile)
{
    // Checked before the join below, so the later comparisons only see names that passed as
    // staying in the folder.
    if (!ColumnFileStaysHome(file))
        return ColumnFileUse::OutsideFolder;
    const Text path = programFolder + "/" + file;
    if (SameFilePath(path, catalogueFile))
        return ColumnFileUse::Catalogue;
    if (SameFilePath(path, mainFile))
        return ColumnFileUse::MainFile;
    if (ColumnWithFile(table, file, column) >= 0)
        return ColumnFileUse::OtherColumn;
    return ColumnFileUse::Free;
}

} // namespace tabulari
