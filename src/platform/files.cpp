#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/storage/linebuilders.h"
#include "core/text/paths.h"
#include "platform/qtext.h"
#include "platform/random.h"

namespace tabulari {

namespace {

constexpr int kAttempts = 300;
constexpr qint64 kBlockSize = 61440;
// How much of a file being written is handed to the disk at a time while the rest is still being made.
constexpr qint64 kWritebackBytes = 4 << 20;

BlockWriter g_blockWriter = nullptr;

// The errno of the last block that could not be written, for the reason told: a table file's blocks may be
// written from a second thread.
std::atomic<int> t_lastError = 0;

qint64 WriteBlock(QIODevice& device, const char* data, qint64 size)
{
    errno = 0;
    const qint64 written = g_blockWriter != nullptr ? g_blockWriter(device, data, size) : device.write(data, size);
    if (written != size)
        t_lastError = errno;
    return written;
}

bool IsDrivePath(const Text& path)
{
    const char letter = Upper(path.substr(0, 1))[0];
    return path.size() >= 2 && letter >= 'A' && letter <= 'Z' && path[1] == ':' &&
           (path.size() == 2 || IsSeparator(path[2]));
}

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

// The one of `entries` that equals `wanted` blind to case, when exactly one does.
std::optional<QString> OneMatch(const QStringList& entries, const Text& wanted)
{
    std::optional<QString> found;
    for (const QString& entry : entries) {
        const std::optional<Text> text = ExactText(entry);
        if (!text || Lower(*text) != wanted)
            continue;
        if (found)
            return std::nullopt;
        found = entry;
    }
    return found;
}

} // namespace

// The entries of the folders listed, by their names in small letters.
struct FolderListings::Listed {
    using Folder = std::unordered_map<Text, QStringList>;
    std::unordered_map<QString, Folder> folders;

    const Folder& Of(const QString& folder)
    {
        const auto found = folders.find(folder);
        if (found != folders.end())
            return found->second;
        Folder& listed = folders[folder];
        for (const QString& entry : FolderEntries(folder)) {
            if (const std::optional<Text> text = ExactText(entry))
                listed[Lower(*text)].push_back(entry);
        }
        return listed;
    }
};

namespace {

thread_local FolderListings::Listed* t_listed = nullptr;

// `path` written: its name is an entry of its folder now, when that folder is listed.
void NoteWritten(const QString& path)
{
    if (t_listed == nullptr)
        return;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const auto folder = t_listed->folders.find(cut == 0 ? QStringLiteral("/") : path.left(cut));
    const std::optional<Text> text = ExactText(path.mid(cut + 1));
    if (folder == t_listed->folders.end() || !text)
        return;
    QStringList& entries = folder->second[Lower(*text)];
    if (!entries.contains(path.mid(cut + 1)))
        entries.push_back(path.mid(cut + 1));
}

// Renamed or deleted: the folders are listed afresh when next asked.
void ForgetListings()
{
    if (t_listed != nullptr)
        t_listed->folders.clear();
}

// The one entry of `folder` whose name equals `name` blind to the program's letter case; nothing when
// none or several do. Entries whose names the code page cannot express never match.
std::optional<QString> CaseBlindEntry(const QString& folder, const QString& name)
{
    const Text wanted = Lower(FromQString(name));
    if (t_listed == nullptr)
        return OneMatch(FolderEntries(folder), wanted);
    const FolderListings::Listed::Folder& listed = t_listed->Of(folder);
    const auto found = listed.find(wanted);
    if (found == listed.end() || found->second.size() != 1)
        return std::nullopt;
    return found->second.front();
}

// `absolute` with every missing name replaced by its one case-blind match; the last name too when
// `matchLast` is set.
QString MatchCase(const QString& absolute, bool matchLast)
{
    if (Exists(absolute))
        return absolute;
    const qsizetype cut = absolute.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return absolute;
    const QString name = absolute.mid(cut + 1);
    const QString parent = cut == 0 ? QStringLiteral("/") : MatchCase(absolute.left(cut), true);
    const QString joined =
        parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
    if (!matchLast || name.isEmpty() || Exists(joined))
        return joined;
    const std::optional<QString> entry = CaseBlindEntry(parent, name);
    if (!entry)
        return joined;
    return parent.endsWith(QLatin1Char('/')) ? parent + *entry : parent + QLatin1Char('/') + *entry;
}

std::optional<QString> Resolve(const Text& path, bool matchLast)
{
    if (path.empty() || path.find('\0') != Text::npos || IsDrivePath(path))
        return std::nullopt;
    Text slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(ToQString(slashed)));
    return MatchCase(absolute, matchLast);
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat first {
    };
    struct stat second {
    };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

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

// Opens a new file beside `target`, which replaces the target only when FinishSafely commits it.
bool OpenSafely(QSaveFile& file, int openAttempts)
{
    file.setDirectWriteFallback(false);
    return TryOpen([&] { return file.open(QIODevice::WriteOnly); }, openAttempts);
}

const char* const kUnusablePath = "the path cannot be used here";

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

// Renames the new file over the target when it was `filled` and every byte reached the disk; otherwise
// removes it, and the target stays as it was.
Outcome FinishSafely(QSaveFile& file, bool filled)
{
    // QSaveFile::commit() does not notice a failed final flush (a full disk), so check everything first.
    const bool flushed = filled && file.flush();
    if (!flushed && t_lastError == 0)
        t_lastError = errno;
    if (!flushed || ::fdatasync(file.handle()) != 0) {
        const int error = flushed ? errno : t_lastError.load();
        const QString text = flushed ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
        file.cancelWriting();
        file.commit(); // removes the new file
        return WriteFailure(file.fileName(), text, error);
    }
    if (!file.commit())
        return WriteFailure(file.fileName(), file.errorString(), errno);
    NoteWritten(file.fileName());
    return Outcome::Done();
}

// Writes a new file beside `target` and renames it over the target only when every byte reached the disk.
Outcome WriteSafely(const QString& target, int openAttempts, const std::function<bool(QSaveFile&)>& fill)
{
    QSaveFile file(target);
    if (!OpenSafely(file, openAttempts))
        return WriteFailure(target, file.errorString(), errno);
    t_lastError = 0;
    return FinishSafely(file, fill(file));
}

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

// Reads the file's 61440-byte blocks in order; false when a read fails.
template <typename Take> bool ReadBlocks(QFile& file, Take take)
{
    std::vector<char> block(kBlockSize);
    for (;;) {
        qint64 got = 0;
        while (got < kBlockSize) {
            const qint64 read = file.read(block.data() + got, kBlockSize - got);
            if (read < 0)
                return false;
            if (read == 0)
                break;
            got += read;
        }
        if (got > 0)
            take(std::string_view(block.data(), static_cast<std::size_t>(got)));
        if (got < kBlockSize)
            return true;
    }
}

std::optional<QString> FoundFile(const Text& path)
{
    const Text name = FileNameOf(path, true);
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
    const QFileInfo info(*native);
    if (info.isDir())
        return Outcome::Failed("a folder, not a file", FileProblem::Folder);
    if (info.exists())
        return Outcome::Failed("a pipe or a device, not a file", FileProblem::NotRegular);
    return Outcome::Failed("no such file", FileProblem::Missing);
}

Outcome ReadFailure(const QFile& file, int error)
{
    return Outcome::Failed("cannot be read: " + FromQString(file.errorString()), ProblemOfError(error));
}

// Opens a file to read, retrying while it is busy.
Outcome OpenToRead(QFile& file, const Text& path)
{
    const std::optional<QString> native = FoundFile(path);
    if (!native)
        return NotFound(path);
    file.setFileName(*native);
    if (!TryOpen([&] { return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }, kAttempts))
        return ReadFailure(file, errno);
    return Outcome::Done();
}

} // namespace

FolderListings::FolderListings() : listed_(std::make_unique<Listed>())
{
    // An inner scope shares the outer one's listings.
    if (t_listed == nullptr)
        t_listed = listed_.get();
}

FolderListings::~FolderListings()
{
    if (t_listed == listed_.get())
        t_listed = nullptr;
}

std::optional<QString> NativePath(const Text& path)
{
    return Resolve(path, true);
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

Outcome CanMakeFile(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    return PlaceProblem(*native);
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
    if (zeroBytes != nullptr)
        *zeroBytes = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    // SplitLines keeps each 61440-byte block only up to its first zero byte, as the blocks read here.
    lines = SplitLines(bytes);
    return Outcome::Done();
}

Outcome LoadLines(PackedLines& lines, const Text& path)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    PackedLines read;
    read.SetPacking(lines.Packing());
    LineSplitter splitter(read);
    const bool done = ReadBlocks(file, [&](std::string_view block) { splitter.Feed(block); });
    splitter.Finish();
    if (!done)
        return ReadFailure(file, errno);
    lines.swap(read);
    return Outcome::Done();
}

Outcome ReadFileBytes(const Text& path,
                      const std::function<void(const ByteSourceAt& sourceAt, std::uint64_t size)>& read)
{
    QFile file;
    if (Outcome opened = OpenToRead(file, path); !opened)
        return opened;
    std::atomic<int> failure = 0;
    const int handle = file.handle();
    const bool inOrder = file.isSequential();
    // Sources read with pread, which keeps no place of the file's own: several may read at once.
    const ByteSourceAt sourceAt = [&](std::uint64_t from) -> ByteSource {
        if (inOrder && from > 0)
            return [](char*, std::size_t) { return std::size_t{0}; };
        return [&, at = from](char* into, std::size_t room) mutable -> std::size_t {
            ssize_t got = 0;
            do
                got = inOrder ? ::read(handle, into, room) : ::pread(handle, into, room, static_cast<off_t>(at));
            while (got < 0 && errno == EINTR);
            if (got < 0) {
                failure = errno;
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

Outcome LineFileWriter::Commit()
{
    if (!output_)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    if (!output_->file.isOpen())
        return WriteFailure(output_->file.fileName(), output_->file.errorString(), output_->openError);
    return FinishSafely(output_->file, output_->good && output_->out.Flush());
}

Outcome CopyFileBlocks(const Text& source, const Text& target)
{
    const std::optional<QString> from = FoundFile(source);
    if (!from)
        return NotFound(source);
    const std::optional<QString> to = NativePath(target);
    if (!to)
        return Outcome::Failed(kUnusablePath, FileProblem::Unusable);
    if (SameFile(*from, *to))
        return Outcome::Done();
    QFile in(*from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadFailure(in, errno);
    return WriteSafely(*to, 1, [&](QSaveFile& out) {
        std::vector<char> block(kBlockSize);
        for (;;) {
            const qint64 got = in.read(block.data(), kBlockSize);
            if (got <= 0)
                return got == 0;
            if (WriteBlock(out, block.data(), got) != got)
                return false;
        }
    });
}

bool RenameFile(const Text& from, const Text& to)
{
    const std::optional<QString> source = NativePath(from);
    const std::optional<QString> target = Resolve(to, false);
    if (!source || !target || !Exists(*source))
        return false;
    if (*source == *target)
        return true;
    if (NameHeldByAnother(from, to))
        return false;
    ForgetListings();
    return QFile::rename(*source, *target);
}

bool NameHeldByAnother(const Text& from, const Text& to)
{
    // The source itself may answer to the new name blind to case: a change of letter case alone.
    const std::optional<QString> holder = NativePath(to);
    if (!holder || !Exists(*holder))
        return false;
    const std::optional<QString> source = NativePath(from);
    return !source || !Exists(*source) || !SameFile(*holder, *source);
}

bool DeleteFile(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    ForgetListings();
    return native && QFileInfo(*native).isFile() && QFile::remove(*native);
}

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

std::optional<QByteArray> LoadBytes(const Text& path)
{
    QFile file;
    if (!OpenToRead(file, path))
        return std::nullopt;
    QByteArray bytes;
    if (!ReadBlocks(file, [&](std::string_view block) { bytes.append(block.data(), block.size()); }))
        return std::nullopt;
    return bytes;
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
    const bool flushed = fill(file) && file.flush();
    if (!flushed && t_lastError == 0)
        t_lastError = errno;
    if (!flushed || ::fdatasync(file.handle()) != 0) {
        const int error = flushed ? errno : t_lastError.load();
        const QString text = flushed ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
        file.close();
        QFile::remove(aside);
        return WriteFailure(target, text, error);
    }
    file.close();
    return Outcome::Done();
}

Outcome SystemFailure(const char* what, int error)
{
    return Outcome::Failed(Text(what) + ": " + std::strerror(error), ProblemOfError(error));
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
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return SystemFailure("cannot be renamed", errno);
    return Outcome::Done();
}

Outcome LinkFile(const QString& existing, const QString& name)
{
    ForgetListings();
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) != 0)
        return SystemFailure("cannot be linked", errno);
    return Outcome::Done();
}

Outcome RemoveFile(const QString& path)
{
    ForgetListings();
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return SystemFailure("cannot be removed", errno);
    return Outcome::Done();
}

Outcome SyncFolder(const QString& folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return SystemFailure("the folder cannot be opened", errno);
    const bool synced = ::fsync(handle) == 0;
    const int error = errno;
    ::close(handle);
    return synced ? Outcome::Done() : SystemFailure("the folder cannot be written to the disk", error);
}

bool FileThere(const QString& path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool SameFileOnDisk(const QString& a, const QString& b)
{
    return SameFile(a, b);
}

FolderLock::FolderLock(const QString& folder)
    : handle_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (handle_ < 0)
        return;
    int locked = 0;
    do
        locked = ::flock(handle_, LOCK_EX);
    while (locked != 0 && errno == EINTR);
}

FolderLock::~FolderLock()
{
    if (handle_ >= 0)
        ::close(handle_);
}

FileProblem ProblemOfError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FileProblem::NoSpace;
    case EACCES:
    case EPERM:
        return FileProblem::NoPermission;
    case EROFS:
        return FileProblem::WriteProtected;
    case EISDIR:
        return FileProblem::Folder;
    case ENAMETOOLONG:
        return FileProblem::Unusable;
    default:
        return FileProblem::Other;
    }
}

BlockWriter SetBlockWriter(BlockWriter writer)
{
    const BlockWriter previous = g_blockWriter;
    g_blockWriter = writer;
    return previous;
}

} // namespace tabulari
