// Whether a name typed for a method 1 column file can be used: the file must stay in the program folder
// and must not be a file the database or the catalogue already keeps something else in.
#pragma once

#include "editor/table.h"

namespace tabulari {

enum class ColumnFileUse {
    Free,
    OutsideFolder, // absolute, or climbing out with ".."
    Catalogue,     // the catalogue file
    MainFile,      // the table's own main file
    OtherColumn,   // the file of another column of the table
};

// `column` is the column the name is for (-1 for a new one). File names compare blind to letter case and
// to the kind of separator, as the catalogue's file names do.
ColumnFileUse UseOfColumnFile(const Text& file, int column, const Table& table, const Text& programFolder,
                              const Text& mainFile, const Text& catalogueFile);

// Index of the column whose file `file` is, other than `column`; -1 when there is none.
int ColumnWithFile(const Table& table, const Text& file, int column);

// Whether two paths name the same file, blind to letter case and to the kind of separator.
bool SameFilePath(const Text& a, const Text& b);
// Index of the column whose method 1 file lies at `path`; -1 when there is none.
int ColumnAtPath(const Table& table, const Text& path, const Text& programFolder);

} // namespace tabulari
