// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the file code of the platform shares: nativepath, filereading, safewrite, fileoperations and
// fileplace, and nothing else, include this. Each function is defined in the file of the concern it
// belongs to, beside the state it keeps.
#pragma once

#include <functional>
#include <optional>

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include "core/text/text.h"
#include "platform/outcome.h"
#include "platform/random.h"

class QFile;
class QIODevice;
class QSaveFile;

namespace tabulari {

// How often a busy file is tried before it counts as one that cannot be opened.
inline constexpr int kAttempts = 300;
// The blocks files are read, written and copied in, as the program has always read table files.
inline constexpr qint64 kBlockSize = 61440;
// The reason given for a path text that cannot name a file here.
inline constexpr const char* kUnusablePath = "the path cannot be used here";

// Calls `open` until it succeeds, `attempts` times at most, with random 0-9 ms pauses between.
template <typename Open> bool TryOpen(Open open, int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (open())
            return true;
        if (attempt < attempts)
            RetryPause();
    }
    return false;
}

inline bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// nativepath.cpp: the system's path for `path`, every missing name but the last replaced by its one match
// blind to case; the last one too when `matchLast` is set.
std::optional<QString> Resolve(const Text& path, bool matchLast);
// `path` written: its name is an entry of its folder now, for the folder listings.
void NoteWritten(const QString& path);
// Renamed or deleted: the folders are listed afresh when next asked.
void ForgetListings();

// filereading.cpp: the regular file a path text names, its name without wildcards; why there is none.
std::optional<QString> FoundFile(const Text& path);
Outcome NotFound(const Text& path);
Outcome ReadFailure(const QFile& file, int error);

// safewrite.cpp: one block to a file, through the block writer that tests set.
qint64 WriteBlock(QIODevice& device, const char* data, qint64 size);
// Writes a new file beside `target` and renames it over the target only when every byte reached the disk.
Outcome WriteSafely(const QString& target, int openAttempts, const std::function<bool(QSaveFile&)>& fill);

} // namespace tabulari
