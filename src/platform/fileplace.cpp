// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fileplace.h"

#include <sys/stat.h>

#include <algorithm>

#include <QFile>

#include "platform/fileinternals.h"

namespace tabulari {

// The last name is compared blind to case rather than looked up in its folder: a guard compares many
// paths, most of them of files not yet made.
FilePlace::FilePlace(const Text& path) : native_(Resolve(path, false))
{
    struct stat status {
    };
    if (native_ && ::stat(QFile::encodeName(*native_).constData(), &status) == 0) {
        found_ = true;
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

bool FilePlace::SamePathAs(const FilePlace& other) const
{
    return native_ && other.native_ && native_->compare(*other.native_, Qt::CaseInsensitive) == 0;
}

bool FilePlace::SameAs(const FilePlace& other) const
{
    if (!native_ || !other.native_)
        return false;
    if (found_ && other.found_)
        return device_ == other.device_ && inode_ == other.inode_;
    return native_->compare(*other.native_, Qt::CaseInsensitive) == 0;
}

FilePlaceIndex::FilePlaceIndex(std::vector<FilePlace> places) : places_(std::move(places))
{
    for (int at = 0; at < static_cast<int>(places_.size()); ++at) {
        const FilePlace& place = places_[static_cast<std::size_t>(at)];
        if (!place.native_)
            continue;
        byPath_[place.native_->toCaseFolded()].push_back(at);
        if (place.found_)
            byFile_[{place.device_, place.inode_}].push_back(at);
    }
}

int FilePlaceIndex::FirstSameAs(const FilePlace& place, int except) const
{
    if (!place.native_)
        return -1;
    // Every place the same as this one has its folded path or its file; SameAs decides among those.
    std::vector<int> candidates;
    if (const auto path = byPath_.constFind(place.native_->toCaseFolded()); path != byPath_.constEnd())
        candidates = path.value();
    if (place.found_) {
        if (const auto file = byFile_.find({place.device_, place.inode_}); file != byFile_.end())
            candidates.insert(candidates.end(), file->second.begin(), file->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    for (const int at : candidates) {
        if (at != except && place.SameAs(places_[static_cast<std::size_t>(at)]))
            return at;
    }
    return -1;
}

bool SamePlace(const Text& a, const Text& b)
{
    return FilePlace(a).SameAs(FilePlace(b));
}

bool SameFileOnDisk(const QString& a, const QString& b)
{
    struct stat first {
    };
    struct stat second {
    };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace tabulari
