// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a path leads, to tell whether two paths name one file: by the path blind to letter case, and by the
// file on disk (device and inode), so that a link is the file it leads to.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>
#include <QtGlobal>

#include "core/text/text.h"

namespace tabulari {

// Where a path text leads, resolved once to be compared with many others: two places are the same when
// their resolved paths are equal blind to letter case, or when they are one file on disk under two names
// (a link). Either may be missing; a text that cannot name a file here is the same as nothing.
class FilePlace
{
public:
    explicit FilePlace(const Text& path);
    bool SameAs(const FilePlace& other) const;
    // Whether both are reached by the same path (blind to letter case), not only the same file.
    bool SamePathAs(const FilePlace& other) const;

private:
    friend class FilePlaceIndex;

    std::optional<QString> native_;
    bool found_ = false;
    quint64 device_ = 0;
    quint64 inode_ = 0;
};

// Many places, each looked up by what SameAs compares (the path folded to one case, the file on disk), so
// that finding the ones the same as a place does not compare it with all of them: checking every column
// file of a table against every other went with the square of the columns.
class FilePlaceIndex
{
public:
    explicit FilePlaceIndex(std::vector<FilePlace> places);
    // The first of the places, in their order, that is the same as `place`, `except` left out; -1 if none.
    int FirstSameAs(const FilePlace& place, int except = -1) const;

private:
    std::vector<FilePlace> places_;
    QHash<QString, std::vector<int>> byPath_;
    std::map<std::pair<quint64, quint64>, std::vector<int>> byFile_;
};

bool SamePlace(const Text& a, const Text& b);

// True when both paths name one file on disk.
bool SameFileOnDisk(const QString& a, const QString& b);

} // namespace tabulari
