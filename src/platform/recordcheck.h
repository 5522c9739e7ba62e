// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a record of files replaced together (replacementrecord.h) names only files that a write of the
// program could have been making, and finds them on the disk as that write left them: only then is it acted
// on. A record is a file anyone able to write the program folder can make; it is input, not an order.
#pragma once

#include <vector>

#include <QString>

#include "core/text/text.h"
#include "platform/replacementrecord.h"

namespace tabulari {

struct RecordCheck {
    RecordFault fault = RecordFault::None;
    // The file named by the record that is at fault.
    QString file;
};

// Every target must be a whole absolute path, no file of the program's own and no folder, pipe or device, and
// either a file of the table whose main file the record replaces too (that main file, or a column file its
// header names, old or new), or a file new to the write in the program folder or the folder of a database's
// main file, never another database's. The table is a database of the catalogue, or one whose main file lies
// in those folders and names another file of the record (saved under a new name, written by tabulari-cli).
// Where the record knows the asides' identities (from the Replacing stage on), an aside must be the file
// written and a target that lost its aside the file the aside became.
RecordCheck CheckRecordedFiles(ReplacementStage stage, const std::vector<Replacement>& replacements,
                               const Text& programFolder);

// Why a record is not acted on, in the words tabulari-cli prints after the record's path.
Text RecordFaultReason(RecordFault fault, const Text& file);

} // namespace tabulari
