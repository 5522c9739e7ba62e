// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Path texts as the system's paths: texts are Windows-1251 with "\" or "/" separators, and this is the only
// place they become OS paths.
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "core/text/text.h"

namespace tabulari {

// The operating-system path for a path text; nothing when the text cannot name a file here.
// A missing exact name that matches exactly one entry of its folder blind to case is that entry.
// A relative text is taken from the current folder, which nothing here ever changes.
std::optional<QString> NativePath(const Text& path);

// A path text as the user is told of it: the file the system opens, with "/" separators and "." and ".."
// taken away, the folders as the disk spells them; the last name keeps its letter case. A relative text
// stays relative. The text itself when it cannot name a file here.
Text OpenedPath(const Text& path);

// While one lives, each folder is listed at most once for the names looked up in it blind to case (in this
// thread), however many files are written there: writing a table's column files would otherwise list the
// folder once for every file. Files written, renamed or deleted here meanwhile are taken into account;
// changes made to the folders by anything else are not seen.
class FolderListings
{
public:
    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    struct Listed;

private:
    std::unique_ptr<Listed> listed_;
};

} // namespace tabulari
