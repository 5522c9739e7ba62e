// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/filereading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "core/text/paths.h"
#include "platform/fileinternals.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

namespace tabulari {

namespace {

// Reads the file's 61440-byte blocks in order; false when a read fails. A `take` that answers false has had
// enough: the reading ends there.
template <typename Take> bool ReadBlocks(QFile& file, Take take)
{
    std::vector<char> block(kBlockSize);
    for (;;) {
        qint64 got = 0;
        // A single read may give fewer bytes than asked. Each block is filled up first because its
        // borders matter: line loading drops what follows the first zero byte of a block, so
        // shifted borders would change the lines.
        while (got < kBlockSize) {
            const qint64 read = file.read(block.data() + got, kBlockSize - got);
            if (read < 0)
                return false;
            if (read == 0)
                break;
            got += read;
        }
        // Points into the buffer that the next round overwrites: `take` must copy what it wants to
        // keep.
        const std::string_view taken(block.data(), static_cast<std::size_t>(got));
        // A `take` that returns nothing is always given the whole file; only one returning bool
        // can end the reading early.
        if constexpr (std::is_same_v<std::invoke_result_t<Take, std::string_view>, bool>) {
            // Ending early is not a read failure, so the caller must note for itself that it
            // stopped.
            if (got > 0 && !take(taken))
                return true;
        } else if (got > 0) {
            take(taken);
        }
        // A short block is the last one. A file of exactly 61440 bytes needs a second round, which
        // gets 0 bytes and does not call `take`.
        if (got < kBlockSize)
            return true;
    }
}

// Opens a file to read, retrying while it is busy.
Outcome OpenToRead(QFile& file, const Text& path)
{
    const std::optional<QString> native = FoundFile(path);
    if (!native)
        return NotFound(path);
    return OpenRegularFile(file, *native);
}

Outcome NotRegular(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return Outcome::Failed("a folder, not a file", FileProblem::Folder);
    if (S_ISFIFO(status.st_mode))
        return Outcome::Failed("a pipe, not a file", FileProblem::NotRegular);
    if (S_ISSOCK(status.st_mode))
        return Outcome::Failed("a socket, not a file", FileProblem::NotRegular);
    return Outcome::Failed("a device, not a file", FileProblem::NotRegular);
}

// Opens without waiting: a pipe with no writer, or a device, would otherwise hold the program at the open.
int OpenWithoutWaiting(const QString& native, int& error)
{
    const QByteArray name = QFile::encodeName(native);
    int handle = -1;
    const bool opened = TryOpen(
        [&] {
            do
                handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            while (handle < 0 && errno == EINTR);
            error = errno;
            // Only a busy file is worth trying again.
            return handle >= 0 || (error != EBUSY && error != ETXTBSY && error != EAGAIN);
        },
        kAttempts);
    return opened ? handle : -1;
}

} // namespace

std::optional<QString> FoundFile(const Text& path)
{
    const Text name = FileNameOf(path, true);
    // Such names are legal on this system but are refused before the disk is asked.
    if (name.empty() || name.find_first_of("*?") != Text::npos)
        return std::nullopt;
    std::optional<QString> native = NativePath(path);
    if (!native || !QFileInfo(*native).isFile())
        return std::nullopt;
    return native;
}

// Why FoundFile found no file at `path`.
Outcome NotFound(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    struct stat status {
    };
    if (::stat(QFile::encodeName(*native).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return NotRegular(status);
    return Outcome::Failed("no such file", FileProblem::Missing);
}

Outcome ReadFailure(const QFile& file, int error)
{
    return Outcome::Failed("cannot be read: " + FromQString(file.errorString()), ProblemOfError(error));
}

bool FileFound(const Text& path)
{
    return FoundFile(path).has_value();
}

bool FolderFound(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    return native && QFileInfo(*native).isDir();
}

Outcome LoadLines(TextList& lines, const Text& path, std::size_t* zeroBytes)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)));
    if (!ReadBlocks(file, [&](std::string_view block) { bytes.append(block); }))
        return ReadFailure(file, errno);
    // Counted over all the bytes, including the zero bytes in parts of a block that SplitLines
    // drops.
    if (zeroBytes != nullptr)
        *zeroBytes = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    // SplitLines keeps each 61440-byte block only up to its first zero byte, as the blocks read here.
    lines = SplitLines(bytes);
    return Outcome::Done();
}

Outcome LoadLines(PackedLines& lines, const Text& path, const WorkProgress& progress)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    PackedLines read;
    read.SetPacking(lines.Packing());
    LineSplitter splitter(read);
    const qint64 whole = file.size();
    qint64 given = 0;
    bool stopped = false;
    const bool done = ReadBlocks(file, [&](std::string_view block) {
        splitter.Feed(block);
        given += static_cast<qint64>(block.size());
        stopped = progress && !progress(given, whole);
        return !stopped;
    });
    if (stopped)
        return Outcome::Failed("the reading was stopped", FileProblem::Stopped);
    splitter.Finish();
    if (!done)
        return ReadFailure(file, errno);
    lines.swap(read);
    return Outcome::Done();
}

Outcome LoadFirstLines(PackedLines& lines, const Text& path, std::size_t bytes, bool wholeLinesOnly)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    std::string head;
    const bool done = ReadBlocks(file, [&](std::string_view block) {
        head.append(block);
        // Reading ends at the first block that reaches `bytes`: for 100000 that is two full
        // blocks, 122880 bytes, shortened below.
        return head.size() < bytes;
    });
    if (!done)
        return ReadFailure(file, errno);
    // With `bytes` at 61440 the reading stops after one block and `head` is exactly that long, so
    // only the file's size tells whether more follows.
    const bool cut =
        head.size() > bytes || (head.size() == bytes && file.size() > static_cast<qint64>(bytes));
    head.resize(std::min(head.size(), bytes));
    // Past the last line end: empty when no line ended.
    if (cut && wholeLinesOnly)
        head.resize(head.rfind('\n') + 1);
    PackedLines read;
    read.SetPacking(lines.Packing());
    LineSplitter splitter(read);
    // Block by block, as LoadLines feeds them: each is read up to its first zero byte.
    constexpr auto block = static_cast<std::size_t>(kBlockSize);
    // A head of 100000 bytes is fed as 61440 and 38560, the same borders as in a whole reading.
    for (std::size_t from = 0; from < head.size(); from += block)
        splitter.Feed(std::string_view(head).substr(from, block));
    splitter.Finish();
    lines.swap(read);
    return Outcome::Done();
}

std::uint64_t FileSize(const Text& path)
{
    // An empty file gives 0 as well, so 0 does not tell whether the file is there.
    const std::optional<QString> native = FoundFile(path);
    return native ? static_cast<std::uint64_t>(QFileInfo(*native).size()) : 0;
}

// The sources refer to the handle and the failure kept in this call: `read` must be done with
// them, on all its threads, before it returns.
Outcome ReadFileBytes(const Text& path,
                      const std::function<void(const ByteSourceAt& sourceAt, std::uint64_t size)>& read)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    // Atomic because sources on several threads may fail at once; the last error stored is the one
    // reported.
    std::atomic<int> failure = 0;
    const int handle = file.handle();
    const bool inOrder = file.isSequential();
    // Sources read with pread, which keeps no place of the file's own: several may read at once.
    const ByteSourceAt sourceAt = [&](std::uint64_t from) -> ByteSource {
        // A pipe cannot be entered midway, so a source from a later place is empty at once.
        if (inOrder && from > 0)
            return [](char*, std::size_t) { return std::size_t{0}; };
        // Each source carries its own place, moved on by the bytes it got, so sources do not
        // disturb one another.
        return [&, at = from](char* into, std::size_t room) mutable -> std::size_t {
            ssize_t got = 0;
            do
                got = inOrder ? ::read(handle, into, room)
                              : ::pread(handle, into, room, static_cast<off_t>(at));
            while (got < 0 && errno == EINTR);
            if (got < 0) {
                failure = errno;
                // To the reader this looks like the end of the file; the stored error makes the
                // whole call fail once `read` returns.
                return 0;
            }
            at += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        };
    };
    read(sourceAt, static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0)));
    if (const int error = failure; error != 0)
        return Outcome::Failed("cannot be read: " + Text(std::strerror(error)), ProblemOfError(error));
    return Outcome::Done();
}

// `zeroBytes` is set only on success; lines already given to `take` are not called back after a
// failure.
Outcome ReadLinesAsRead(const Text& path, const LineCutter::Take& take, std::size_t* zeroBytes)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    LineCutter cutter(take);
    if (!ReadBlocks(file, [&](std::string_view block) { cutter.Feed(block); }))
        return ReadFailure(file, errno);
    cutter.Finish();
    if (zeroBytes != nullptr)
        *zeroBytes = cutter.SkippedZeroBytes();
    return Outcome::Done();
}

Outcome OpenRegularFile(QFile& file, const QString& native)
{
    file.setFileName(native);
    int error = 0;
    const int handle = OpenWithoutWaiting(native, error);
    if (handle < 0) {
        if (error == ENOENT)
            return Outcome::Failed("no such file", FileProblem::Missing);
        return Outcome::Failed("cannot be read: " + Text(std::strerror(error)), ProblemOfError(error));
    }
    struct stat status {
    };
    const bool known = ::fstat(handle, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return known ? NotRegular(status) : Outcome::Failed("cannot be read");
    }
    // A regular file: reads wait for the disk as they always did.
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return ReadFailure(file, errno);
    }
    return Outcome::Done();
}

std::optional<QByteArray> ReadSmallFile(const QString& native, qint64 limit, bool* tooLarge)
{
    if (tooLarge != nullptr)
        *tooLarge = false;
    QFile file;
    if (!OpenRegularFile(file, native))
        return std::nullopt;
    // One byte past the limit tells a file that holds more, without reading the rest.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > limit) {
        if (tooLarge != nullptr)
            *tooLarge = true;
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> LoadBytes(const Text& path)
{
    QFile file;
    if (!OpenToRead(file, path))
        return std::nullopt;
    QByteArray bytes;
    // Blocks are joined whole, zero bytes included, unlike in line loading. An empty file gives an
    // empty array, which differs from nothing.
    if (!ReadBlocks(file, [&](std::string_view block) { bytes.append(block.data(), block.size()); }))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> LoadFirstBytes(const Text& path, std::size_t bytes)
{
    QFile file;
    if (!OpenToRead(file, path))
        return std::nullopt;
    std::string head;
    if (!ReadBlocks(file, [&](std::string_view block) {
            head.append(block.substr(0, bytes - head.size()));
            return head.size() < bytes;
        }))
        return std::nullopt;
    return head;
}

} // namespace tabulari
