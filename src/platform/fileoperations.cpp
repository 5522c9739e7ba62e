// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fileoperations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/fileinternals.h"
#include "platform/fileplace.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

namespace tabulari {

namespace {

// Takes the error as a value because later calls may change errno: callers must pass it straight
// after the call that failed.
Outcome SystemFailure(const char* what, int error)
{
    return Outcome::Failed(Text(what) + ": " + std::strerror(error), ProblemOfError(error));
}

} // namespace

Outcome CopyFileBlocks(const Text& source, const Text& target, const WorkProgress& progress)
{
    const std::optional<QString> from = FoundFile(source);
    if (!from)
        return NotFound(source);
    const std::optional<QString> to = NativePath(target);
    if (!to)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    if (SameFileOnDisk(*from, *to))
        return Outcome::Done();
    QFile in;
    if (Outcome opened = OpenRegularFile(in, *from); !opened)
        return opened;
    const qint64 whole = in.size();
    qint64 copied = 0;
    bool stopped = false;
    Outcome written = WriteSafely(*to, 1, [&](QSaveFile& out) {
        std::vector<char> block(kBlockSize);
        for (;;) {
            const qint64 got = in.read(block.data(), kBlockSize);
            if (got <= 0)
                return got == 0;
            if (WriteBlock(out, block.data(), got) != got)
                return false;
            copied += got;
            // The target is written aside: a stopped copy leaves nothing half written.
            if (progress && !progress(copied, whole)) {
                stopped = true;
                return false;
            }
        }
    });
    if (stopped)
        return Outcome::Failed("the copy was stopped", FileProblem::Stopped);
    return written;
}

Outcome RenameFile(const Text& from, const Text& to)
{
    const std::optional<QString> source = NativePath(from);
    // The last name keeps its letter case here. Matched blind to case, a rename from a.txt to
    // A.txt would resolve back to a.txt and count as nothing to do.
    const std::optional<QString> target = Resolve(to, false);
    if (!target)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    if (!source || !Exists(*source))
        return NotFound(from);
    if (*source == *target)
        return Outcome::Done();
    // Asked before the rename because on a file system that tells case apart, Qt would let B.txt
    // appear beside another file's b.txt.
    if (NameHeldByAnother(from, to))
        return Outcome::Failed("the new name is taken: " + to, FileProblem::Refused);
    ForgetListings();
    // Qt's rename never replaces a file that took the name meanwhile.
    QFile file(*source);
    if (!file.rename(*target))
        return Outcome::Failed("cannot be renamed: " + FromQString(file.errorString()));
    return Outcome::Done();
}

bool NameHeldByAnother(const Text& from, const Text& to)
{
    // The source itself may answer to the new name blind to case: a change of letter case alone.
    const std::optional<QString> holder = NativePath(to);
    if (!holder || !Exists(*holder))
        return false;
    // With a.txt renamed to A.txt, holder and source are one file on disk, so the name is free for
    // it. A hard link to the source passes too, since device and inode are compared.
    const std::optional<QString> source = NativePath(from);
    return !source || !Exists(*source) || !SameFileOnDisk(*holder, *source);
}

Outcome DeleteFile(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native || !QFileInfo(*native).isFile())
        return NotFound(path);
    ForgetListings();
    // The check above follows a symbolic link, but unlink removes the link itself and leaves the
    // file it leads to.
    if (::unlink(QFile::encodeName(*native).constData()) != 0)
        return SystemFailure("cannot be removed", errno);
    return Outcome::Done();
}

Outcome MakeOwnerOnly(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    struct stat status {
    };
    if (!native || ::stat(QFile::encodeName(*native).constData(), &status) != 0)
        return NotFound(path);
    if (::chmod(QFile::encodeName(*native).constData(), status.st_mode & 07700) != 0)
        return SystemFailure("its permissions cannot be changed", errno);
    return Outcome::Done();
}

Outcome CreateOwnerOnly(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    const int handle = ::open(QFile::encodeName(*native).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        return errno == EEXIST ? Outcome::Done() : SystemFailure("cannot be created", errno);
    ::close(handle);
    NoteWritten(*native);
    return Outcome::Done();
}

QString WrittenThrough(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // A link to a link leads on; a link to nothing is written through to where it points.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

Outcome MoveOver(const QString& from, const QString& to)
{
    ForgetListings();
    // The system's rename replaces an existing target, unlike the Qt rename in RenameFile. Both
    // paths must be on one file system, or it fails.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return SystemFailure("cannot be renamed", errno);
    return Outcome::Done();
}

Outcome LinkFile(const QString& existing, const QString& name)
{
    ForgetListings();
    // Fails when `name` exists, so it never replaces a file; both names must be on one file
    // system.
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) != 0)
        return SystemFailure("cannot be linked", errno);
    return Outcome::Done();
}

Outcome RemoveFile(const QString& path)
{
    ForgetListings();
    // A file already gone is the wanted result, so a clean-up can be repeated.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return SystemFailure("cannot be removed", errno);
    return Outcome::Done();
}

Outcome SyncFolder(const QString& folder)
{
    // New and removed names are entries of the folder, so the folder itself is opened and synced;
    // syncing a file need not cover its name.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return SystemFailure("the folder cannot be opened", errno);
    const bool synced = ::fsync(handle) == 0;
    // Kept before close, which may overwrite errno.
    const int error = errno;
    ::close(handle);
    return synced ? Outcome::Done() : SystemFailure("the folder cannot be written to the disk", error);
}

int OtherNamesOf(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    struct stat status {
    };
    if (!native || ::stat(QFile::encodeName(*native).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<int>(status.st_nlink) - 1;
}

bool FileThere(const QString& path)
{
    struct stat status {
    };
    // Looks at the name itself without following links, so a link that leads to nothing still
    // counts as there.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The lock sits on the folder itself, so no lock file is left behind. Close-on-exec keeps a
// started program from inheriting the handle and holding the lock on. Each object opens its own
// handle: a second one for the same folder in the same thread would wait for ever.
FolderLock::FolderLock(const QString& folder)
    : handle_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (handle_ < 0)
        return;
    // Waits without a time limit while another holder has the lock. A signal restarts the wait;
    // another error ends it with no lock held and no report.
    int locked = 0;
    do
        locked = ::flock(handle_, LOCK_EX);
    while (locked != 0 && errno == EINTR);
}

FolderLock::~FolderLock()
{
    // Closing the handle releases the lock, so no separate unlock is needed.
    if (handle_ >= 0)
        ::close(handle_);
}

} // namespace tabulari
