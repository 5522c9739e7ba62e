// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/storagemethod.h"

#include "core/text/paths.h"

namespace tabulari {

// Converts a storage method to and from its one-digit text, and picks one from a file's extension.
bool KeepsColumnFiles(StorageMethod method)
{
    switch (method) {
    case StorageMethod::ColumnFiles:
        return true;
    case StorageMethod::TagLines:
    case StorageMethod::Workbook:
        return false;
    }
    return false;
}

StorageMethod MethodOf(const Text& text)
{
    if (text == "3")
        return StorageMethod::Workbook;
    if (text == "2")
        return StorageMethod::TagLines;
    return StorageMethod::ColumnFiles;
}

Text MethodText(StorageMethod method)
{
    switch (method) {
    case StorageMethod::ColumnFiles:
        return "1";
    case StorageMethod::TagLines:
        return "2";
    case StorageMethod::Workbook:
        return "3";
    }
    return "1";
}

Text KeptMethodText(StorageMethod method, const Text& stored)
{
    // With stored "7", which reads as ColumnFiles, ColumnFiles keeps "7" and TagLines gives "2".
    return MethodOf(stored) == method ? stored : MethodText(method);
}

StorageMethod MethodForFileName(const Text& path)
{
    const Text extension = Lower(ExtensionOf(path));
    // The extension is compared in lower case because == is exact: "Report.XLS" gives Workbook,
    // "report.txt" ColumnFiles.
    return extension == "xml" || extension == "xls" ? StorageMethod::Workbook : StorageMethod::ColumnFiles;
}

} // namespace tabulari
