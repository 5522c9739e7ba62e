// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Several files that change together, as a method 1 table's column files and main file: every one is written
// aside first, and only when all were written do they replace the old ones, so that a failure leaves every
// old file as it was and a crash leaves them all old or all new once the next start has finished the job
// (FinishReplacements).
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/storage/packedlines.h"
#include "core/text/textlist.h"
#include "platform/outcome.h"
#include "platform/replacements.h"

namespace tabulari {

// A file of a joint write and what it is to hold; the lines or bytes are not copied and must outlive it.
class FileToWrite
{
public:
    FileToWrite(Text path, const TextList& lines);
    FileToWrite(Text path, const PackedLines& lines);
    FileToWrite(Text path, const QByteArray& bytes);

    const Text& Path() const { return path_; }
    // Writes the file's content into the new file `aside` beside `target` (WriteAside).
    Outcome WriteAside(const QString& aside, const QString& target) const { return write_(aside, target); }

private:
    Text path_;
    std::function<Outcome(const QString& aside, const QString& target)> write_;
};

// Writes the files together, with their record in `programFolder` (replacementrecord.h) while they replace
// the old ones; the files at `removed` that are there go in the same write, as a replacement by nothing.
// When it fails, it names the file that stopped it (or the record), every file is as it was and nothing
// written aside is left.
[[nodiscard]] FileOutcome WriteTogether(const std::vector<FileToWrite>& files, const Text& programFolder,
                                        const TextList& removed = {});

} // namespace tabulari
