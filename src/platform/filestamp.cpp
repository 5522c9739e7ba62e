// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/filestamp.h"

#include <sys/stat.h>

#include <QFile>
#include <QHashFunctions>

#include "platform/filereading.h"
#include "platform/nativepath.h"

namespace tabulari {
namespace {

// Reads a file's identity, size and times through stat when it is stamped, and repeats the same
// reading later to tell whether the file still matches. The path is resolved anew at each reading,
// so a different file now reached by the same text shows up as another device or inode. A content
// hash joins the stamp only when both times are whole seconds, since hashing reads the entire
// file. Nothing is locked, so an answer holds only for the moment it is given.
constexpr std::int64_t kNanoseconds = 1'000'000'000;
constexpr qint64 kHashBlock = 1 << 20;

std::int64_t Nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * kNanoseconds + time.tv_nsec;
}

} // namespace

FileStamp::Status FileStamp::StatusOf(const Text& path)
{
    Status status;
    const std::optional<QString> native = NativePath(path);
    struct stat info {
    };
    // Every stat failure leaves the default status, so a file missing both then and now compares
    // equal and counts as unchanged.
    if (!native || ::stat(QFile::encodeName(*native).constData(), &info) != 0)
        return status;
    status.found = true;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.size = info.st_size;
    status.modified = Nanoseconds(info.st_mtim);
    status.changed = Nanoseconds(info.st_ctim);
    return status;
}

std::optional<std::uint64_t> FileStamp::HashOf(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    QFile file;
    if (!native || !OpenRegularFile(file, *native))
        return std::nullopt;
    // Seeded with a fixed value: the hash is compared within one run only.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
    for (QByteArray block; !(block = file.read(kHashBlock)).isEmpty();)
        hash = qHashBits(block.constData(), static_cast<std::size_t>(block.size()), hash);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash;
}

FileStamp FileStamp::Of(const Text& path)
{
    FileStamp stamp;
    stamp.path_ = path;
    stamp.status_ = StatusOf(path);
    // Times in whole seconds cannot show a change made in the second the file was stamped.
    const bool wholeSeconds =
        stamp.status_.modified % kNanoseconds == 0 && stamp.status_.changed % kNanoseconds == 0;
    if (stamp.status_.found && wholeSeconds)
        stamp.hash_ = HashOf(path);
    return stamp;
}

bool FileStamp::Unchanged() const
{
    if (!(StatusOf(path_) == status_))
        return false;
    // A stamped file that can no longer be read gives no hash, which differs from the stored one
    // and so counts as changed.
    return !hash_ || HashOf(path_) == hash_;
}

std::optional<Text> FileStamps::FirstChanged(const std::vector<Text>& paths) const
{
    for (const Text& path : paths) {
        const auto stamp = stamps_.find(path);
        if (stamp != stamps_.end() && !stamp->second.Unchanged())
            return path;
    }
    return std::nullopt;
}

} // namespace tabulari
