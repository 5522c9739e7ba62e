// The disk: whole-file reading and writing of text lists, existence, copy, rename and delete.
// Path texts are Windows-1251 with "\" or "/" separators; this is the only place they become OS paths.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include "platform/outcome.h"
#include "core/storage/bytesheet.h"
#include "core/storage/linebuilders.h"
#include "core/storage/packedlines.h"
#include "core/text/textlist.h"

class QIODevice;

namespace tabulari {

// The operating-system path for a path text; nothing when the text cannot name a file here.
// A missing exact name that matches exactly one entry of its folder blind to case is that entry.
// A relative text is taken from the current folder, which nothing here ever changes.
std::optional<QString> NativePath(const Text& path);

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

// True only for a regular file; a name with "*" or "?" is never found.
bool FileFound(const Text& path);
bool FolderFound(const Text& path);
// Whether a file can be made at `path` at all: the path names a file here, in a folder that is there. Asked
// before a write of several files begins, so that none is written for a file that could never be; the
// reason is the one SaveLines would give.
Outcome CanMakeFile(const Text& path);
// Retries a busy file 300 times with random 0-9 ms pauses; on failure `lines` stays as it was. Each
// 61440-byte block is read up to its first zero byte, as the program has always read table files;
// `zeroBytes`, when given, gets how many zero bytes the file holds.
Outcome LoadLines(TextList& lines, const Text& path, std::size_t* zeroBytes = nullptr);
// LoadLines for a table's main file, split block by block as it is read: the file's bytes are never held
// whole. The lines are packed or not as `lines` were, and count the zero bytes met (SkippedZeroBytes).
Outcome LoadLines(PackedLines& lines, const Text& path);
// The same lines each given to `take` as soon as its block is read, none of them kept; fails when the
// file cannot be opened or a read fails (the lines before the failure were given). `zeroBytes`, when
// given, gets the zero bytes met.
Outcome ReadLinesAsRead(const Text& path, const LineCutter::Take& take, std::size_t* zeroBytes = nullptr);
// Gives the file to `read` as sources of its bytes from any place on, read block by block as they are asked
// for, each on any one thread, with the file's size; fails when the file cannot be opened or a read fails.
// A file that can only be read in order (a pipe) gives its bytes from its start only.
Outcome ReadFileBytes(const Text& path,
                      const std::function<void(const ByteSourceAt& sourceAt, std::uint64_t size)>& read);
// Replaces the file atomically; on any failure the old file is untouched and the outcome says why.
Outcome SaveLines(const TextList& lines, const Text& path);
Outcome SaveLines(const PackedLines& lines, const Text& path);
// Writes lines to a file as they are made, as SaveLines writes them: the file is replaced only by Commit,
// and only when every byte reached the disk; without Commit, or when anything failed, it stays as it was.
class LineFileWriter : public LineSink
{
public:
    explicit LineFileWriter(const Text& path);
    ~LineFileWriter() override;
    LineFileWriter(const LineFileWriter&) = delete;
    LineFileWriter& operator=(const LineFileWriter&) = delete;

    void Put(std::string_view line) override;
    Outcome Commit();

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

// Copies in 61440-byte blocks; never truncates the source, creates no target when the source is unreadable.
// Copying a file onto itself (by any of its names) writes nothing and is true: the target holds the bytes.
Outcome CopyFileBlocks(const Text& source, const Text& target);
// Refuses a target name that another file already has, also blind to case; a change of case alone works.
bool RenameFile(const Text& from, const Text& to);
// True when something other than the file `from` answers to the name `to`, also blind to case, so that
// RenameFile would refuse; always true when `to` is taken and `from` is missing.
bool NameHeldByAnother(const Text& from, const Text& to);
bool DeleteFile(const Text& path);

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

// A file's bytes exactly, for putting them back; nothing when it cannot be read.
std::optional<QByteArray> LoadBytes(const Text& path);
// Replaces the file with `bytes` as SaveLines does.
Outcome SaveBytes(const QByteArray& bytes, const Text& path);

// Files written aside to replace their targets later, several together (jointwrite.h). `aside` is made new
// beside `target` (never over a file that is there) as SaveLines makes a file: with the target's permissions,
// every byte on the disk; when anything fails it is removed again and the reason names what stopped it, as
// SaveLines would for the target. A write-protected target is refused, as SaveLines refuses it.
Outcome WriteAside(const TextList& lines, const QString& aside, const QString& target);
Outcome WriteAside(const PackedLines& lines, const QString& aside, const QString& target);
Outcome WriteAside(const QByteArray& bytes, const QString& aside, const QString& target);
// A small file of the program's own, made new at `path` as WriteAside makes one; its bytes do not pass the
// block writer that tests set (SetBlockWriter), which sees only the files a table is kept in.
Outcome WriteNewFile(const QByteArray& bytes, const QString& path);
// The file a write to `path` changes: the one a symbolic link leads to, as SaveLines writes through links.
QString WrittenThrough(const QString& path);
// Puts `from` in place of `to` in one step, whether or not `to` is there.
Outcome MoveOver(const QString& from, const QString& to);
// Gives the file at `existing` the second name `name`, which must be free (a hard link).
Outcome LinkFile(const QString& existing, const QString& name);
// Done when no file is left at `path`, also when there was none.
Outcome RemoveFile(const QString& path);
// Makes the names made, moved and removed in `folder` last through a power cut.
Outcome SyncFolder(const QString& folder);
bool FileThere(const QString& path);
// True when both paths name one file on disk.
bool SameFileOnDisk(const QString& a, const QString& b);

// While one lives, no other process holds the lock of the same folder: writers of several files in one
// program folder take turns. Where the system keeps no such locks, nothing is held.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int handle_ = -1;
};

// Test seam: every block written to disk goes through this function; it returns the bytes written or -1.
using BlockWriter = qint64 (*)(QIODevice& device, const char* data, qint64 size);
// Installs `writer` (nullptr: the plain device write) and returns the one it replaces.
BlockWriter SetBlockWriter(BlockWriter writer);

} // namespace tabulari
