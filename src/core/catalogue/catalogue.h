// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue of databases: one tag line per database, as Tabulari.txt holds them, and what a line says.
#pragma once

#include "core/storage/storagemethod.h"
#include "core/text/textlist.h"

namespace tabulari {

struct Catalogue {
    Text cataloguePath;
    // Line i belongs to item i of the catalogue window's list.
    TextList catalogueLines;
    // Where the file at cataloguePath is moved before the first write, when it existed at start but could
    // not be read; empty otherwise. Keeps an unreadable catalogue from being replaced by an empty one.
    Text setAsidePath;
};

// The four attributes of a catalogue line.
struct CatalogueEntry {
    Text file;   // файл: a bare name, a path starting with a dot, or a full path
    Text pin;    // PIN: the scrambled password, empty without one
    Text method; // способ as stored: MethodOf reads it; any text but "2" and "3" is method 1
    Text sort;   // сорт: the sort column's index as text, "-1" for none
};

// The line exactly as the catalogue stores it; values go in unescaped, each quoted by QuotedValue, so that
// one holding a double quote (and no apostrophe) reads back too.
Text CatalogueLine(const CatalogueEntry& entry);

// False, and `entry` untouched, when `index` is not a line of `lines`.
bool ReadEntry(const TextList& lines, long index, CatalogueEntry& entry);

// Sets the attribute `name` (one of cataloguenames) of line `index` to `value`, quoted as CatalogueLine
// quotes it; the rest of the line stays as it was (see SetAttr and SetLine).
void SetEntryValue(TextList& lines, long index, std::string_view name, const Text& value);

// The name a database is shown by: its file name without folder and extension.
Text DisplayName(const TextList& lines, long index);

// Full path of an entry's main file; a bare name lives in `programFolder` with the method's extension.
Text EntryPath(const Text& file, StorageMethod method, const Text& programFolder);

// One entry as tabulari-cli lists it: shown name, method, sort, "protected" or "open" and `mainFile`, the
// path its main file is opened at, separated by tabs. The PIN never shows.
Text ListingLine(const TextList& lines, long index, const Text& mainFile);

// The файл value of a table file at `path` kept under `method`, for the program at `programPath`. A file in
// the program folder is stored by its bare name when that name finds it again, otherwise with its extension
// (a.csv, or a.txt under method 3), so that it opens again as itself; any other file as RelativeToProgram.
Text StoredFileValue(const Text& path, StorageMethod method, const Text& programPath);

// The файл value `file` of an entry given the name `name`: a value whose main file lies outside the program
// folder keeps its folder and extension, and so does a name stored with its extension; otherwise the name.
Text RenamedFileValue(const Text& file, StorageMethod method, const Text& name, const Text& programFolder);

// "xml" for method 3, "txt" for any other.
Text MainFileExtension(StorageMethod method);

// Index of the first line other than `except` whose stored file value is `name`, blind to letter case;
// -1 when there is none.
long FindEntryNamed(const TextList& lines, const Text& name, long except);

// A new database's name becomes its file name: it must hold no dot, no path separator and nothing a file
// name cannot hold, so that the file made and the path derived from the entry later are the same.
bool DatabaseNameFits(const Text& name);

} // namespace tabulari
