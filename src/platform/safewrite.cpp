// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/safewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/fileinternals.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

namespace tabulari {

namespace {

// How much of a file being written is handed to the disk at a time while the rest is still being made.
constexpr qint64 kWritebackBytes = 4 << 20;

BlockWriter g_blockWriter = nullptr;

// The errno of the last block that could not be written, for the reason told: a table file's blocks may be
// written from a second thread.
std::atomic<int> t_lastError = 0;

} // namespace

qint64 WriteBlock(QIODevice& device, const char* data, qint64 size)
{
    errno = 0;
    const qint64 written =
        g_blockWriter != nullptr ? g_blockWriter(device, data, size) : device.write(data, size);
    if (written != size)
        t_lastError = errno;
    return written;
}

namespace {

// Opens a new file beside `target`, which replaces the target only when FinishSafely commits it.
bool OpenSafely(QSaveFile& file, int openAttempts)
{
    file.setDirectWriteFallback(false);
    return TryOpen([&] { return file.open(QIODevice::WriteOnly); }, openAttempts);
}

// Why no file can be made at `target` whatever its bytes, in the words tabulari-cli prints after the path;
// done when one can.
Outcome PlaceProblem(const QString& target)
{
    const QFileInfo info(target);
    if (info.isDir())
        return Outcome::Failed("a folder, not a file", FileProblem::Folder);
    if (info.exists() && !info.isFile())
        return Outcome::Failed("a pipe or a device, not a file", FileProblem::NotRegular);
    if (!info.dir().exists())
        return Outcome::Failed("no such folder", FileProblem::NoFolder);
    return Outcome::Done();
}

// Why a file could not be written at `target`: its place, a file marked read-only, or the system's
// `error` (an errno value, 0 when not known) with the file's own `text`.
Outcome WriteFailure(const QString& target, const QString& text, int error)
{
    if (Outcome place = PlaceProblem(target); !place)
        return place;
    const QFileInfo info(target);
    if (info.exists() && !info.isWritable())
        return Outcome::Failed("the file is write-protected", FileProblem::WriteProtected);
    FileProblem problem = ProblemOfError(error);
    if (problem == FileProblem::Other && !QFileInfo(info.absolutePath()).isWritable())
        problem = FileProblem::NoPermission;
    return Outcome::Failed("cannot be written: " + FromQString(text), problem);
}

// Why a file's bytes did not all reach the disk: the errno value (0 when not known) and the text to tell.
struct UnsyncedFile {
    int error;
    QString text;
};

// Hands every byte of `file` to the disk once its writer `filled` it; nothing when all of them got there.
std::optional<UnsyncedFile> FlushAndSync(QFileDevice& file, bool filled)
{
    const bool flushed = filled && file.flush();
    if (!flushed && t_lastError == 0)
        t_lastError = errno;
    if (flushed && ::fdatasync(file.handle()) == 0)
        return std::nullopt;
    const int error = flushed ? errno : t_lastError.load();
    return UnsyncedFile{error, flushed ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString()};
}

// Renames the new file over the target when it was `filled` and every byte reached the disk; otherwise
// removes it, and the target stays as it was.
Outcome FinishSafely(QSaveFile& file, bool filled)
{
    // QSaveFile::commit() does not notice a failed final flush (a full disk), so check everything first.
    if (const std::optional<UnsyncedFile> unsynced = FlushAndSync(file, filled)) {
        file.cancelWriting();
        file.commit(); // removes the new file
        return WriteFailure(file.fileName(), unsynced->text, unsynced->error);
    }
    if (!file.commit())
        return WriteFailure(file.fileName(), file.errorString(), errno);
    NoteWritten(file.fileName());
    return Outcome::Done();
}

} // namespace

Outcome WriteSafely(const QString& target, int openAttempts, const std::function<bool(QSaveFile&)>& fill)
{
    QSaveFile file(target);
    if (!OpenSafely(file, openAttempts))
        return WriteFailure(target, file.errorString(), errno);
    t_lastError = 0;
    return FinishSafely(file, fill(file));
}

namespace {

// Gathers bytes into blocks and writes each block once it is full; writing stops for good at a zero
// byte, should a line hold one. So the bytes of JoinLines reach the disk in the same blocks without
// the whole text being held: a table file can be far larger than a block.
class BlockOutput
{
public:
    explicit BlockOutput(QIODevice& device) : device_(device), block_(kBlockSize) {}

    bool Put(const char* data, std::size_t size)
    {
        while (!stopped_ && size >= kBlockSize - used_) {
            const std::size_t room = kBlockSize - used_;
            std::memcpy(block_.data() + used_, data, room);
            used_ = kBlockSize;
            data += room;
            size -= room;
            if (!Flush())
                return false;
        }
        if (!stopped_) {
            std::memcpy(block_.data() + used_, data, size);
            used_ += size;
        }
        return true;
    }

    // A line and its CR LF: most fit in the block as it is, without the block being flushed.
    bool PutLine(std::string_view line)
    {
        if (!stopped_ && used_ + line.size() + 2 < kBlockSize) {
            std::memcpy(block_.data() + used_, line.data(), line.size());
            used_ += line.size();
            block_[used_++] = '\r';
            block_[used_++] = '\n';
            return true;
        }
        return Put(line.data(), line.size()) && Put("\r\n", 2);
    }

    bool Flush()
    {
        const char* zero = static_cast<const char*>(std::memchr(block_.data(), '\0', used_));
        stopped_ = zero != nullptr;
        const auto size = static_cast<qint64>(stopped_ ? zero - block_.data() : used_);
        used_ = 0;
        if (size > 0 && WriteBlock(device_, block_.data(), size) != size)
            return false;
        written_ += size;
        if (written_ - writebackFrom_ >= kWritebackBytes)
            StartWriteback();
        return true;
    }

    bool Stopped() const { return stopped_; }

private:
    // Starts the disk writing what is written so far, without waiting: a large file is then mostly on the
    // disk by the time the save waits for all of it (fdatasync), instead of all of it being written then.
    void StartWriteback()
    {
        auto* file = qobject_cast<QFileDevice*>(&device_);
        if (file == nullptr || file->handle() < 0 || !file->flush())
            return;
        // Only a hint: the save's own sync still waits for every byte and reports any failure.
        ::sync_file_range(file->handle(), writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }

    QIODevice& device_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    bool stopped_ = false;
    qint64 written_ = 0;
    qint64 writebackFrom_ = 0;
};

// Calls `visit` with each line of a text list or of packed lines, in order.
template <typename Visit> void ForEachLine(const TextList& lines, Visit visit)
{
    for (const Text& line : lines)
        visit(line);
}

template <typename Visit> void ForEachLine(const PackedLines& lines, Visit visit)
{
    lines.ForEach(visit);
}

template <typename Lines> bool WriteLines(QIODevice& device, const Lines& lines)
{
    BlockOutput out(device);
    bool written = true;
    ForEachLine(lines,
                [&](std::string_view line) { written = written && (out.Stopped() || out.PutLine(line)); });
    return written && out.Flush();
}

template <typename Lines> Outcome SaveAnyLines(const Lines& lines, const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    return WriteSafely(*native, kAttempts, [&](QSaveFile& file) { return WriteLines(file, lines); });
}

} // namespace

Outcome CanMakeFile(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    return PlaceProblem(*native);
}

Outcome SaveLines(const TextList& lines, const Text& path)
{
    return SaveAnyLines(lines, path);
}

Outcome SaveLines(const PackedLines& lines, const Text& path)
{
    return SaveAnyLines(lines, path);
}

struct LineFileWriter::Output {
    explicit Output(const QString& target) : file(target), out(file) {}
    QSaveFile file;
    int openError = 0;
    BlockOutput out;
    bool good = false;
};

LineFileWriter::LineFileWriter(const Text& path)
{
    if (const std::optional<QString> native = NativePath(path)) {
        output_ = std::make_unique<Output>(*native);
        output_->good = OpenSafely(output_->file, kAttempts);
        output_->openError = output_->good ? 0 : errno;
        t_lastError = 0;
    }
}

// Without Commit the new file is removed by QSaveFile and the old one stays.
LineFileWriter::~LineFileWriter() = default;

void LineFileWriter::Put(std::string_view line)
{
    if (output_ && output_->good && !output_->out.Stopped())
        output_->good = output_->out.PutLine(line);
}

void LineFileWriter::PutBytes(std::string_view bytes)
{
    if (output_ && output_->good && !output_->out.Stopped())
        output_->good = output_->out.Put(bytes.data(), bytes.size());
}

Outcome LineFileWriter::Commit()
{
    if (!output_)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    if (!output_->file.isOpen())
        return WriteFailure(output_->file.fileName(), output_->file.errorString(), output_->openError);
    return FinishSafely(output_->file, output_->good && output_->out.Flush());
}

Outcome SaveBytes(const QByteArray& bytes, const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    return WriteSafely(*native, kAttempts, [&](QSaveFile& file) {
        return bytes.isEmpty() || WriteBlock(file, bytes.constData(), bytes.size()) == bytes.size();
    });
}

namespace {

// Fills a new file at `aside` with `fill` and leaves it closed with every byte on the disk; removes it when
// anything failed.
template <typename Fill> Outcome FillAside(const QString& aside, const QString& target, Fill fill)
{
    const QFileInfo existing(target);
    if (existing.isFile() && !existing.isWritable())
        return Outcome::Failed("the file is write-protected", FileProblem::WriteProtected);
    QFile file(aside);
    if (!TryOpen([&] { return file.open(QIODevice::WriteOnly | QIODevice::NewOnly); }, kAttempts))
        return WriteFailure(target, file.errorString(), errno);
    if (existing.isFile())
        file.setPermissions(existing.permissions());
    t_lastError = 0;
    if (const std::optional<UnsyncedFile> unsynced = FlushAndSync(file, fill(file))) {
        file.close();
        QFile::remove(aside);
        return WriteFailure(target, unsynced->text, unsynced->error);
    }
    file.close();
    return Outcome::Done();
}

} // namespace

Outcome WriteAside(const TextList& lines, const QString& aside, const QString& target)
{
    return FillAside(aside, target, [&](QFile& file) { return WriteLines(file, lines); });
}

Outcome WriteAside(const PackedLines& lines, const QString& aside, const QString& target)
{
    return FillAside(aside, target, [&](QFile& file) { return WriteLines(file, lines); });
}

Outcome WriteAside(const QByteArray& bytes, const QString& aside, const QString& target)
{
    return FillAside(aside, target, [&](QFile& file) {
        return bytes.isEmpty() || WriteBlock(file, bytes.constData(), bytes.size()) == bytes.size();
    });
}

Outcome WriteNewFile(const QByteArray& bytes, const QString& path)
{
    return FillAside(path, path, [&](QFile& file) { return file.write(bytes) == bytes.size(); });
}

BlockWriter SetBlockWriter(BlockWriter writer)
{
    const BlockWriter previous = g_blockWriter;
    g_blockWriter = writer;
    return previous;
}

} // namespace tabulari
