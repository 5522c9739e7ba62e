// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading files: whether one is there, its lines and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

class QFile;

#include "core/storage/bytesource.h"
#include "core/storage/linebuilders.h"
#include "core/storage/packedlines.h"
#include "core/text/textlist.h"
#include "core/text/workprogress.h"
#include "platform/outcome.h"

namespace tabulari {

// True only for a regular file; a name with "*" or "?" is never found.
bool FileFound(const Text& path);
bool FolderFound(const Text& path);
// Retries a busy file 300 times with random 0-9 ms pauses; on failure `lines` stays as it was. Each
// 61440-byte block is read up to its first zero byte, as the program has always read table files;
// `zeroBytes`, when given, gets how many zero bytes the file holds.
Outcome LoadLines(TextList& lines, const Text& path, std::size_t* zeroBytes = nullptr);
// LoadLines for a table's main file, split block by block as it is read: the file's bytes are never held
// whole. The lines are packed or not as `lines` were, and count the zero bytes met (SkippedZeroBytes).
// `progress` hears of the bytes read; stopped through it, the loading fails as stopped and `lines` stay.
Outcome LoadLines(PackedLines& lines, const Text& path, const WorkProgress& progress = {});
// The lines of a file's first `bytes`, split as LoadLines splits them:
// a first look at a file too large to wait for. With `wholeLinesOnly` a line the bytes cut is left out.
Outcome LoadFirstLines(PackedLines& lines, const Text& path, std::size_t bytes, bool wholeLinesOnly);
// The size of a regular file in bytes; 0 when there is none.
std::uint64_t FileSize(const Text& path);
// The same lines each given to `take` as soon as its block is read, none of them kept; fails when the
// file cannot be opened or a read fails (the lines before the failure were given). `zeroBytes`, when
// given, gets the zero bytes met.
Outcome ReadLinesAsRead(const Text& path, const LineCutter::Take& take, std::size_t* zeroBytes = nullptr);
// Gives the file to `read` as sources of its bytes from any place on, read block by block as they are asked
// for, each on any one thread, with the file's size; fails when the file cannot be opened or a read fails.
// A file that can only be read in order (a pipe) gives its bytes from its start only.
Outcome ReadFileBytes(const Text& path,
                      const std::function<void(const ByteSourceAt& sourceAt, std::uint64_t size)>& read);
// A file's first `bytes` bytes (all of a smaller one); nothing when it cannot be read.
std::optional<std::string> LoadFirstBytes(const Text& path, std::size_t bytes);
// A file's bytes exactly, for putting them back; nothing when it cannot be read.
std::optional<QByteArray> LoadBytes(const Text& path);

// The one way every file is opened for reading: without waiting on a pipe or a device, and only when it is a
// regular file; a pipe, a device, a socket or a folder is told as such. `native` is the system's path;
// `file` is left open unbuffered on success.
Outcome OpenRegularFile(QFile& file, const QString& native);
// At most `limit` bytes of the regular file at `native`; nothing when it cannot be opened or read, or holds
// more (`tooLarge` then says so, when given).
std::optional<QByteArray> ReadSmallFile(const QString& native, qint64 limit, bool* tooLarge = nullptr);

} // namespace tabulari
