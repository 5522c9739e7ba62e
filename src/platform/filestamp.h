// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the files of an open table were on disk when they were read, so that a file another program (or
// another copy of this one) changed meanwhile is never written over unawares.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/text/text.h"

namespace tabulari {

// One file as it was: which file (device and inode, links followed), its size and its times to the
// nanosecond. Where the file system keeps whole seconds only, a change within the same second would not
// show in the times: the stamp then holds a hash of the content as well.
class FileStamp
{
public:
    // The file at `path` as it is now; a missing file is stamped as missing.
    static FileStamp Of(const Text& path);

    const Text& Path() const { return path_; }
    // Whether there was a file at the path when it was stamped.
    bool Found() const { return status_.found; }
    // Whether the file at the path is still the one stamped, with the same content as far as it can tell.
    bool Unchanged() const;

private:
    struct Status {
        bool found = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0; // nanoseconds
        std::int64_t changed = 0;  // nanoseconds: the inode's change, which no program can set back
        bool operator==(const Status&) const = default;
    };
    static Status StatusOf(const Text& path);
    static std::optional<std::uint64_t> HashOf(const Text& path);

    Text path_;
    Status status_;
    std::optional<std::uint64_t> hash_;
};

// The stamps of every file a table was read from, by their paths as the table names them.
class FileStamps
{
public:
    void Clear() { stamps_.clear(); }
    // Stamps `path` as it is now, in place of an older stamp of the same path.
    void Take(const Text& path) { stamps_.insert_or_assign(path, FileStamp::Of(path)); }
    // Takes the stamps of `other` in place of older stamps of the same paths.
    void Adopt(const FileStamps& other)
    {
        for (const auto& [path, stamp] : other.stamps_)
            stamps_.insert_or_assign(path, stamp);
    }
    // Whether `path` was stamped while a file was there.
    bool StampedThere(const Text& path) const
    {
        const auto stamp = stamps_.find(path);
        return stamp != stamps_.end() && stamp->second.Found();
    }
    // The first of `paths` that was stamped and is no longer what it was; nothing when none.
    std::optional<Text> FirstChanged(const std::vector<Text>& paths) const;

private:
    std::unordered_map<Text, FileStamp> stamps_;
};

} // namespace tabulari
