// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing files so that a failure or a crash leaves the old file or the new one, never half of either: a
// new file beside the target, every byte on the disk, then renamed over it.
#pragma once

#include <memory>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "core/storage/packedlines.h"
#include "core/text/textlist.h"
#include "platform/outcome.h"

class QIODevice;

namespace tabulari {

// Whether a file can be made at `path` at all: the path names a file here, in a folder that is there. Asked
// before a write of several files begins, so that none is written for a file that could never be; the
// reason is the one SaveLines would give.
Outcome CanMakeFile(const Text& path);
// Replaces the file atomically; on any failure the old file is untouched and the outcome says why.
Outcome SaveLines(const TextList& lines, const Text& path);
Outcome SaveLines(const PackedLines& lines, const Text& path);
// Writes lines to a file as they are made, as SaveLines writes them: the file is replaced only by Commit,
// and only when every byte reached the disk; without Commit, or when anything failed, it stays as it was.
class LineFileWriter : public LineSink
{
public:
    explicit LineFileWriter(const Text& path);
    ~LineFileWriter() override;
    LineFileWriter(const LineFileWriter&) = delete;
    LineFileWriter& operator=(const LineFileWriter&) = delete;

    void Put(std::string_view line) override;
    // Bytes as they are, no line end added: a file of another format than lines (CSV).
    void PutBytes(std::string_view bytes);
    Outcome Commit();

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

// Replaces the file with `bytes` as SaveLines does.
Outcome SaveBytes(const QByteArray& bytes, const Text& path);

// Files written aside to replace their targets later, several together (jointwrite.h). `aside` is made new
// beside `target` (never over a file that is there) as SaveLines makes a file: with the target's permissions,
// every byte on the disk; when anything fails it is removed again and the reason names what stopped it, as
// SaveLines would for the target. A write-protected target is refused, as SaveLines refuses it.
Outcome WriteAside(const TextList& lines, const QString& aside, const QString& target);
Outcome WriteAside(const PackedLines& lines, const QString& aside, const QString& target);
Outcome WriteAside(const QByteArray& bytes, const QString& aside, const QString& target);
// A small file of the program's own, made new at `path` as WriteAside makes one; its bytes do not pass the
// block writer that tests set (SetBlockWriter), which sees only the files a table is kept in.
Outcome WriteNewFile(const QByteArray& bytes, const QString& path);

// Test seam: every block written to disk goes through this function; it returns the bytes written or -1.
using BlockWriter = qint64 (*)(QIODevice& device, const char* data, qint64 size);
// Installs `writer` (nullptr: the plain device write) and returns the one it replaces.
BlockWriter SetBlockWriter(BlockWriter writer);

} // namespace tabulari
