// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/reffiles.h"

#include "bench/reftable.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"

namespace tabulari {

namespace {

// Changes whenever the generator makes other rows, so that older sets are written again.
const Text kGeneratorVersion = "tabulari reference tables 1";

// For folder "data" and 1000 rows this is "data/ref-1000". The row count in the name lets sets of
// several sizes share a folder.
Text Stem(const Text& folder, int rows)
{
    return folder + "/ref-" + std::to_string(rows);
}

Text StampFile(const Text& folder, int rows)
{
    return Stem(folder, rows) + ".done";
}

// The stamp must hold the version as its only line; a missing or different stamp means the set is
// written again.
bool Complete(const Text& folder, int rows)
{
    TextList stamp;
    return LoadLines(stamp, StampFile(folder, rows)) && stamp == TextList{kGeneratorVersion};
}

} // namespace

Text ReferenceFile(const Text& folder, int rows, const Text& method)
{
    return Stem(folder, rows) + "-" + method + (method == "3" ? ".xml" : ".txt");
}

Text OneLineWorkbookFile(const Text& folder, int rows)
{
    return Stem(folder, rows) + "-oneline.xml";
}

TextList ReferenceFiles(const Text& folder, int rows, const Text& method)
{
    TextList files = {ReferenceFile(folder, rows, method)};
    // Only method 1 has further files. Their names come from the same function that fills the
    // table's columnFiles, so both agree.
    if (method == "1") {
        for (int column = 0; column < kReferenceColumns; ++column)
            files.push_back(folder + "/" + ReferenceColumnFile(rows, column));
    }
    return files;
}

TextList WriteReferenceFiles(const Text& folder, int rows)
{
    // Comes before the early return, so the program folder is set even when the files already
    // exist.
    SetProgramFolder(folder);
    if (Complete(folder, rows))
        return {};
    Table table = ReferenceTable(rows);
    TextList unwritten;
    for (const Text method : {"1", "2", "3"}) {
        OpenDatabase database;
        database.method = MethodOf(method);
        database.tablePath = ReferenceFile(folder, rows, method);
        const TextList failed = WriteTable(table, database, "ref-" + std::to_string(rows));
        unwritten.insert(unwritten.end(), failed.begin(), failed.end());
    }
    if (!SaveLines({OneLineWorkbook(table)}, OneLineWorkbookFile(folder, rows)))
        unwritten.push_back(OneLineWorkbookFile(folder, rows));
    // The stamp goes last, and only when everything else was written. A run that stops halfway
    // leaves no valid stamp, and the next one starts over.
    if (unwritten.empty() && !SaveLines({kGeneratorVersion}, StampFile(folder, rows)))
        unwritten.push_back(StampFile(folder, rows));
    return unwritten;
}

} // namespace tabulari
