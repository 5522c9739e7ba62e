// The disk: whole-file reading and writing of text lists, existence, copy, rename and delete.
// Path texts are Windows-1251 with "\" or "/" separators; this is the only place they become OS paths.
#pragma once

#include <optional>

#include <QString>

#include "support/textlist.h"

namespace tabulari {

// The operating-system path for a path text; nothing when the text cannot name a file here.
// A missing exact name that matches exactly one entry of its folder blind to case is that entry.
std::optional<QString> NativePath(const Text& path);

bool FileFound(const Text& path);
// Retries a busy file 300 times with random 0-9 ms pauses; on failure `lines` stays as it was.
bool LoadLines(TextList& lines, const Text& path);
// Replaces the file atomically; on any failure the old file is untouched and the result is false.
bool SaveLines(const TextList& lines, const Text& path);
// Copies in 61440-byte blocks; never truncates the source, creates no target when the source is unreadable.
bool CopyFileBlocks(const Text& source, const Text& target);
bool RenameFile(const Text& from, const Text& to);
bool DeleteFile(const Text& path);

}  // namespace tabulari
