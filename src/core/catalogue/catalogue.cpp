// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/catalogue.h"

#include <utility>

#include "core/catalogue/cataloguenames.h"
#include "core/text/paths.h"
#include "core/text/tagline.h"

namespace tabulari {
namespace {

using namespace cataloguenames;

// The tag and attribute names are Windows-1251 bytes, the same encoding as the line, so nothing is
// converted here.
Text Value(const Text& line, std::string_view attribute)
{
    return GetAttr(line, Text(kTag), Text(attribute));
}

Text StoredFile(const TextList& lines, long index)
{
    return Value(GetLine(lines, index), kFile);
}

} // namespace

Text CatalogueLine(const CatalogueEntry& entry)
{
    // A value without a double quote goes between double quotes, exactly as the catalogue has always held it.
    Text line = "<" + Text(kTag);
    // The order of the pairs is the order of the attributes in the stored line. They hold pointers
    // to the entry's texts, so no value is copied on the way to QuotedValue.
    for (const auto& [name, value] : {std::pair{kFile, &entry.file}, std::pair{kPin, &entry.pin},
                                      std::pair{kMethod, &entry.method}, std::pair{kSort, &entry.sort}})
        line += " " + Text(name) + "=" + QuotedValue(*value);
    return line + ">";
}

bool ReadEntry(const TextList& lines, long index, CatalogueEntry& entry)
{
    // The range is tested before the first assignment; that is what leaves `entry` untouched on
    // failure.
    if (index < 0 || index >= static_cast<long>(lines.size()))
        return false;
    const Text& line = lines[index];
    entry.file = Value(line, kFile);
    entry.pin = Value(line, kPin);
    entry.method = Value(line, kMethod);
    entry.sort = Value(line, kSort);
    return true;
}

void SetEntryValue(TextList& lines, long index, std::string_view name, const Text& value)
{
    SetLine(lines, index, SetAttr(GetLine(lines, index), Text(kTag), Text(name), value));
}

Text DisplayName(const TextList& lines, long index)
{
    return FileNameOf(StoredFile(lines, index), false);
}

Text ListingLine(const TextList& lines, long index, const Text& mainFile)
{
    CatalogueEntry entry;
    ReadEntry(lines, index, entry);
    const char* protection = entry.pin.empty() ? "open" : "protected";
    return DisplayName(lines, index) + "\t" + entry.method + "\t" + entry.sort + "\t" + protection + "\t" +
           mainFile;
}

Text MainFileExtension(StorageMethod method)
{
    switch (method) {
    case StorageMethod::ColumnFiles:
    case StorageMethod::TagLines:
        return "txt";
    case StorageMethod::Workbook:
        return "xml";
    }
    // Reached only by a value that is none of the enumerators, which is then treated as a text
    // file.
    return "txt";
}

// The order of the tests matters: empty comes first because front() needs a character, then a
// leading dot, then a full path, and whatever is left is a name in the program folder. With
// TagLines, "a" becomes "a.txt" there, while "a.csv" keeps its own extension.
Text EntryPath(const Text& file, StorageMethod method, const Text& programFolder)
{
    if (file.empty())
        return Text();
    if (file.front() == '.')
        return ResolveRelativeTo(file, programFolder);
    if (IsFullPath(file))
        return file;
    Text name = file;
    if (ExtensionOf(name).empty())
        name += "." + MainFileExtension(method);
    return programFolder + "/" + name;
}

// Each candidate is tried by sending it through EntryPath and comparing the file name that comes
// back. Under Workbook, a.xml is stored as "a", but a.txt keeps its extension because "a" would
// lead to a.xml. This must stay in step with EntryPath, or a stored value could open another file.
Text StoredFileValue(const Text& path, StorageMethod method, const Text& programPath)
{
    const Text programFolder = FolderOf(programPath);
    // The folders are compared as exact text, so a different spelling of the same folder takes the
    // relative form.
    if (FolderOf(path) != programFolder)
        return RelativeToProgram(path, programPath);
    const Text name = FileNameOf(path);
    for (const Text& value : {FileNameOf(path, false), name}) {
        if (FileNameOf(EntryPath(value, method, programFolder)) == name)
            return value;
    }
    // A file without an extension: a bare name would be given the method's.
    return RelativeToProgram(path, programPath);
}

// Only the part between the last separator and the extension is replaced: "D:\db\a.csv" given the
// name "b" becomes "D:\db\b.csv". A plain "a" in the program folder simply becomes "b".
Text RenamedFileValue(const Text& file, StorageMethod method, const Text& name, const Text& programFolder)
{
    const bool elsewhere = FolderOf(EntryPath(file, method, programFolder)) != programFolder;
    const bool withExtension = !file.empty() && file.front() != '.' && !ExtensionOf(file).empty();
    if (!elsewhere && !withExtension)
        return name;
    const std::size_t separator = file.find_last_of("\\/");
    const std::size_t nameStart = separator == Text::npos ? 0 : separator + 1;
    const std::size_t dot = file.rfind('.');
    // A dot before the name belongs to a folder and must not count as an extension. In
    // "..\db.old\a" the last dot is at 5 and the name starts at 10, so the name runs to the end of
    // the value.
    const std::size_t nameEnd = dot != Text::npos && dot >= nameStart ? dot : file.size();
    return file.substr(0, nameStart) + name + file.substr(nameEnd);
}

// A rename passes its own line as `except` so that it does not collide with itself; -1 leaves out
// no line. Stored values are compared whole, so "a" and "a.txt" count as different names.
long FindEntryNamed(const TextList& lines, const Text& name, long except)
{
    const Text wanted = Lower(name);
    for (long i = 0; i < static_cast<long>(lines.size()); ++i) {
        if (i != except && Lower(StoredFile(lines, i)) == wanted)
            return i;
    }
    return -1;
}

bool DatabaseNameFits(const Text& name)
{
    static const Text forbidden = ".\\/:*?\"<>|";
    // The bytes are taken as unsigned: as signed char, Cyrillic letters would be negative and fail
    // the test for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != Text::npos)
            return false;
    }
    return !name.empty();
}

} // namespace tabulari
