// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The writers under refused system calls, a full disk and read-only targets. Each writer runs as its own
// process (the saver, or tabulari-cli), with the fault shim preloaded where a call is to fail. Whatever
// fails, every file the writer reports as written holds exactly its new bytes, every other file exactly
// its old bytes (or is still missing), and no temporary file is left beside them.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kCalls = {"write", "pwrite", "fsync", "fdatasync", "rename", "renameat", "linkat", "open"};

// A call to refuse; without one (at 0) the shim only counts and skips the writer's retry pauses.
struct Fault {
    QString call;
    long at = 0;
    QString error = "EIO";
    bool every = false;
    // Only calls on a file whose path holds this text count and fail (empty: every file).
    QString path = {};
};

// The files of a folder by name.
using Files = std::map<QString, QByteArray>;

struct Outcome {
    int exitCode = -1;
    std::map<QString, long> calls;
    // Names of the files the writer reported as not written; empty when it did not say which.
    std::set<QString> unwritten;
    QString errors;
};

QByteArray LinesOfSize(int bytes, const char* word)
{
    QByteArray text;
    for (int line = 0; text.size() < bytes; ++line)
        text += word + QByteArray::number(line) + " abcdefghijklmnopqrstuvwxyz\r\n";
    return text;
}

// A method 2 table file of three columns whose rows add up to about `bytes`; the column files keep their
// names from one content to the next.
QByteArray TableOfSize(int bytes, const char* word)
{
    QByteArray text = "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"a\" \xF4\xE0\xE9\xEB=\"a.txt\" "
                      "\xF8\xE8\xF0\xE8\xED\xE0=\"60\">\r\n";
    text += "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"b\" \xF4\xE0\xE9\xEB=\"b.txt\" "
            "\xF8\xE8\xF0\xE8\xED\xE0=\"60\">\r\n";
    text += "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"c\" \xF4\xE0\xE9\xEB=\"c.txt\" "
            "\xF8\xE8\xF0\xE8\xED\xE0=\"60\">\r\n";
    for (int row = 0; text.size() < bytes; ++row) {
        const QByteArray cell = word + QByteArray::number(row);
        text += "<\xC7\xE0\xEF\xE8\xF1\xFC \xEF\xEE\xEB\xE5\x30\x30\x30=\"" + cell +
                "\" \xEF\xEE\xEB\xE5\x30\x30\x31=\"\xCF\xF0\xE8\xE2\xE5\xF2 &amp; <x>\" "
                "\xEF\xEE\xEB\xE5\x30\x30\x32='say \"" +
                cell + "\"'>\r\n";
    }
    return text;
}

// Catalogue lines as the program writes them, about `bytes` long.
QByteArray CatalogueOfSize(int bytes, const char* word)
{
    QByteArray text;
    for (int line = 0; text.size() < bytes; ++line)
        text += "<\xC1\xE0\xE7\xE0_\xE4\xE0\xED\xED\xFB\xF5 \xF4\xE0\xE9\xEB=\"" +
                QByteArray(word).trimmed() + QByteArray::number(line) +
                "\" PIN=\"\" \xF1\xEF\xEE\xF1\xEE\xE1=\"2\" \xF1\xEE\xF0\xF2=\"-1\">\r\n";
    return text;
}

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

Files FilesOf(const QString& folder)
{
    Files files;
    for (const QString& name : Entries(folder)) {
        QFile file(folder + "/" + name);
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

void PutFiles(const QString& folder, const Files& files)
{
    for (const QString& name : Entries(folder))
        QFile::remove(folder + "/" + name);
    for (const auto& [name, bytes] : files)
        WriteRaw(folder + "/" + name, bytes);
}

// One writer: the program that runs it and its arguments for one write of `content` into `folder`.
struct Writer {
    const char* name;
    const char* program;
    QStringList (*arguments)(const QString& folder, const QString& content);
    // The fault shim counts from the program's start instead of around the write alone.
    bool wholeProgram = false;
    QByteArray (*content)(int bytes, const char* word) = LinesOfSize;
    // A method 1 table: its files change together, so a write that fails leaves every one of them old.
    bool together = false;
    // What the folder holds before a first write: nothing, or the empty catalogue the program makes at start.
    Files (*initial)() = [] { return Files{}; };
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name;
}

QStringList SaverArguments(const char* writer, const QString& folder, const QString& content)
{
    return {"once", writer, folder, content};
}

const Writer kWriters[] = {
    {"SaveLines", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("save", f, c); }},
    {"CopyFileBlocks", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("copy", f, c); }},
    {"TableMethod1", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("table1", f, c); }, false, TableOfSize,
     true},
    {"TableMethod2", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("table2", f, c); }, false, TableOfSize},
    {"TableMethod3", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("table3", f, c); }, false, TableOfSize},
    {"Catalogue", TABULARI_SAVER,
     [](const QString& f, const QString& c) { return SaverArguments("catalogue", f, c); }, false,
     CatalogueOfSize, false,
     [] {
         return Files{{"Tabulari.txt", {}}};
     }},
    {"CliConvert", TABULARI_CLI,
     [](const QString& f, const QString& c) {
         return QStringList{"--folder", f,   "convert", c,   f + "/table.txt",
                            "--from",   "2", "--to",    "1", "--replace"};
     },
     true, TableOfSize, true},
};

class WriterTest : public ::testing::TestWithParam<Writer>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && source_.isValid());
        folder_ = home_.filePath("folder");
        scratch_ = home_.filePath("scratch");
        ASSERT_TRUE(QDir().mkdir(folder_) && QDir().mkdir(scratch_));
    }

    // Puts `bytes` in a content file (the table or the copy's source) beside the folder and returns its path.
    QString Content(const QByteArray& bytes, const char* name = "content.txt") const
    {
        const QString path = source_.filePath(name);
        WriteRaw(path, bytes);
        return path;
    }

    Outcome Run(const QString& folder, const QString& content,
                const std::optional<Fault>& fault = std::nullopt) const
    {
        const Writer& writer = GetParam();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString report = source_.filePath("calls.txt");
        QFile::remove(report);
        if (fault) {
            environment.insert("LD_PRELOAD", TABULARI_FAILSHIM);
            environment.insert("TABULARI_FAIL_CALL", fault->call);
            environment.insert("TABULARI_FAIL_AT", QString::number(fault->at));
            environment.insert("TABULARI_FAIL_ERRNO", fault->error);
            environment.insert("TABULARI_FAIL_EVERY", fault->every ? "1" : "0");
            environment.insert("TABULARI_FAIL_ARMED", writer.wholeProgram ? "1" : "0");
            environment.insert("TABULARI_FAIL_REPORT", report);
            environment.insert("TABULARI_FAIL_NOPAUSE", "1");
            if (!fault->path.isEmpty())
                environment.insert("TABULARI_FAIL_PATH", fault->path);
            // A sanitized writer would refuse a library loaded ahead of its runtime.
            environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
        }
        process.setProcessEnvironment(environment);
        process.start(writer.program, writer.arguments(folder, content));
        Outcome outcome;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return outcome;
        outcome.exitCode = process.exitCode();
        outcome.errors = QString::fromLocal8Bit(process.readAllStandardError());
        // The saver prints "unwritten PATH"; tabulari-cli lists them, indented, after "could not write:".
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith("unwritten "))
                outcome.unwritten.insert(QString::fromLocal8Bit(line.mid(10)).section('/', -1));
        }
        const QString listed = outcome.errors.section("could not write:", 1);
        for (const QString& line : listed.split('\n')) {
            if (line.startsWith("  "))
                outcome.unwritten.insert(line.section('/', -1));
        }
        QFile calls(report);
        if (calls.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : calls.readAll().split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() == 2)
                    outcome.calls[QString::fromLatin1(words[0])] = words[1].toLong();
            }
        }
        return outcome;
    }

    // The files one clean write of `content` makes in an empty folder.
    Files Written(const QString& content) const
    {
        PutFiles(scratch_, {});
        const Outcome outcome = Run(scratch_, content);
        EXPECT_EQ(outcome.exitCode, 0)
            << "the writer failed without a fault: " << outcome.errors.toStdString();
        return FilesOf(scratch_);
    }

    // The writer's answer agrees with the files: those it wrote hold the new bytes, the others the old ones
    // (or are still missing), and nothing else lies in the folder. A writer that reports failure without
    // naming files has left each one old or new; one whose files change together has left them all old.
    void ExpectOldOrNew(const Outcome& outcome, const Files& old, const Files& fresh,
                        const std::string& what) const
    {
        ASSERT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1) << what << ": the writer crashed";
        const Files now = FilesOf(folder_);
        std::set<QString> names;
        for (const Files* files : {&old, &fresh, &now})
            for (const auto& entry : *files)
                names.insert(entry.first);
        for (const QString& name : names) {
            const auto find = [&](const Files& files) {
                const auto found = files.find(name);
                return found == files.end() ? std::optional<QByteArray>() : std::optional(found->second);
            };
            const std::optional<QByteArray> before = find(old), after = find(fresh), left = find(now);
            const std::string file = what + ", " + name.toStdString();
            if (!before && !after) {
                ADD_FAILURE() << file << ": a file left behind";
            } else if (outcome.exitCode == 1 && GetParam().together) {
                EXPECT_TRUE(left == before) << file << ": changed by a write of the whole table that failed";
            } else if (outcome.exitCode == 0 ||
                       (!outcome.unwritten.empty() && !outcome.unwritten.count(name))) {
                EXPECT_TRUE(left == after) << file << ": reported written without the new content";
            } else if (!outcome.unwritten.empty()) {
                EXPECT_TRUE(left == before) << file << ": reported unwritten and changed";
            } else {
                EXPECT_TRUE(left == before || left == after) << file << ": neither old nor new";
            }
        }
        if (outcome.exitCode == 1 && GetParam().wholeProgram) {
            EXPECT_FALSE(outcome.errors.isEmpty()) << what << ": a failure without a message";
        }
    }

    // Counts the calls one write makes over the files `old`, then refuses each in turn.
    void RefuseEachCall(const QString& content, const Files& old, const Files& fresh,
                        const std::string& setting) const
    {
        PutFiles(folder_, old);
        const Outcome clean = Run(folder_, content, Fault{});
        ASSERT_EQ(clean.exitCode, 0) << setting << ": the writer failed without a fault";
        ASSERT_GE(clean.calls.count("write") ? clean.calls.at("write") : 0, 1)
            << "the shim saw no write: it is not in place";
        ASSERT_GE(clean.calls.at("fdatasync") + clean.calls.at("fsync"), 1) << setting;
        for (const QString& call : kCalls) {
            for (long at = 1; at <= clean.calls.at(call); ++at) {
                for (const QString error : {"ENOSPC", "EIO"}) {
                    for (const bool every : {false, true}) {
                        PutFiles(folder_, old);
                        const Outcome outcome = Run(folder_, content, Fault{call, at, error, every});
                        const std::string what = setting + ", " +
                                                 QString("%1 #%2 %3%4")
                                                     .arg(call)
                                                     .arg(at)
                                                     .arg(error, every ? " and after" : "")
                                                     .toStdString();
                        ExpectOldOrNew(outcome, old, fresh, what);
                        // A function the writer needs, refused from its first call on, stops the write.
                        if (at == 1 && every) {
                            EXPECT_EQ(outcome.exitCode, 1) << what << ": reported success";
                        }
                    }
                }
            }
        }
    }

    QTemporaryDir home_;
    QTemporaryDir source_;
    QString folder_;
    QString scratch_;
};

// Every call of every watched function that one write makes is refused in turn, once and for good, with
// a full disk and with an I/O error, over existing files and where there were none; texts that fit Qt's
// write buffer and texts that do not.
TEST_P(WriterTest, EveryRefusedCallLeavesTheOldFilesOrTheNewOnes)
{
    const Writer& writer = GetParam();
    const Files oldFiles = Written(Content(writer.content(70000, "old "), "old.txt"));
    for (const int size : {3000, 200000}) {
        const QString content = Content(writer.content(size, "new "));
        const Files fresh = Written(content);
        ASSERT_FALSE(fresh.empty());
        RefuseEachCall(content, oldFiles, fresh, std::to_string(size) + " bytes");
        RefuseEachCall(content, writer.initial(), fresh, std::to_string(size) + " bytes, no old files");
    }
}

// The files written aside reach the disk before anything replaces an old one: an aside whose data cannot be
// synced stops the write, and every old file stays.
// The writers of a method 1 table, the only ones that write files aside.
class JointWriterTest : public WriterTest
{
};

std::vector<Writer> JointWriters()
{
    std::vector<Writer> joint;
    std::copy_if(std::begin(kWriters), std::end(kWriters), std::back_inserter(joint),
                 [](const Writer& writer) { return writer.together; });
    return joint;
}

TEST_P(JointWriterTest, AnAsideThatCannotReachTheDiskStopsTheWrite)
{
    const Writer& writer = GetParam();
    const Files oldFiles = Written(Content(writer.content(70000, "old "), "old.txt"));
    const QString content = Content(writer.content(3000, "new "));
    const Files fresh = Written(content);
    for (const QString error : {"EIO", "ENOSPC"}) {
        PutFiles(folder_, oldFiles);
        const Outcome outcome = Run(folder_, content, Fault{"fdatasync", 1, error, true, ".tabulari-"});
        const std::string what = "fdatasync of the asides refused, " + error.toStdString();
        EXPECT_EQ(outcome.exitCode, 1) << what << ": reported success";
        EXPECT_EQ(FilesOf(folder_), oldFiles) << what;
    }
}

// A mount made for one test and undone after it.
class MountedFolder
{
public:
    MountedFolder(const QString& where, const char* type, const char* source, unsigned long flags,
                  const char* options)
        : where_(QFile::encodeName(where))
    {
        mounted_ = ::mount(source, where_.constData(), type, flags, options) == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~MountedFolder()
    {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const char* Error() const { return std::strerror(error_); }
    bool MakeReadOnly()
    {
        return ::mount(nullptr, where_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray where_;
    bool mounted_ = false;
    int error_ = 0;
};

// Fills the file system under `path` to its last byte.
void FillDisk(const QString& path)
{
    QFile filler(path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
}

TEST_P(WriterTest, AFullDiskLeavesTheOldFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const Writer& writer = GetParam();
    const Files old = Written(Content(writer.content(20000, "old "), "old.txt"));
    MountedFolder disk(folder_, "tmpfs", "tmpfs", 0, "size=256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Error();
    for (const int size : {3000, 200000}) {
        const QString content = Content(writer.content(size, "new "));
        const Files fresh = Written(content);
        PutFiles(folder_, old);
        FillDisk(folder_ + "/filler");
        const Outcome outcome = Run(folder_, content, Fault{});
        QFile::remove(folder_ + "/filler");
        EXPECT_EQ(outcome.exitCode, 1) << size;
        ExpectOldOrNew(outcome, old, fresh, std::to_string(size) + " bytes onto a full disk");
    }
}

// chattr +i: the file (or the folder) can be neither replaced nor renamed over, even by root.
class Immutable
{
public:
    explicit Immutable(const QString& path) : path_(QFile::encodeName(path)) { set_ = Change(true); }
    ~Immutable()
    {
        if (set_)
            Change(false);
    }
    bool Set() const { return set_; }

private:
    bool Change(bool on) const
    {
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QByteArray path_;
    bool set_ = false;
};

TEST_P(WriterTest, ImmutableFilesOrFolderAreLeftAsTheyWere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "chattr +i needs root";
    const Writer& writer = GetParam();
    const Files old = Written(Content(writer.content(5000, "old "), "old.txt"));
    const QString content = Content(writer.content(90000, "new "));
    const Files fresh = Written(content);
    for (const bool onFolder : {false, true}) {
        PutFiles(folder_, old);
        std::vector<std::unique_ptr<Immutable>> locks;
        if (onFolder) {
            locks.push_back(std::make_unique<Immutable>(folder_));
        } else {
            for (const auto& entry : old)
                locks.push_back(std::make_unique<Immutable>(folder_ + "/" + entry.first));
        }
        for (const auto& lock : locks)
            if (!lock->Set())
                GTEST_SKIP() << "this file system keeps no immutable flag: " << std::strerror(errno);
        const Outcome outcome = Run(folder_, content, Fault{});
        EXPECT_EQ(outcome.exitCode, 1) << (onFolder ? "folder" : "files");
        ExpectOldOrNew(outcome, old, fresh, onFolder ? "immutable folder" : "immutable files");
    }
}

TEST_P(WriterTest, AReadOnlyMountIsLeftAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    const Writer& writer = GetParam();
    const Files old = Written(Content(writer.content(5000, "old "), "old.txt"));
    const QString content = Content(writer.content(90000, "new "));
    const Files fresh = Written(content);
    PutFiles(folder_, old);
    MountedFolder view(folder_, nullptr, QFile::encodeName(folder_).constData(), MS_BIND, nullptr);
    if (!view.Mounted())
        GTEST_SKIP() << "no bind mount could be made: " << view.Error();
    ASSERT_TRUE(view.MakeReadOnly()) << std::strerror(errno);
    const Outcome outcome = Run(folder_, content, Fault{});
    EXPECT_EQ(outcome.exitCode, 1);
    ExpectOldOrNew(outcome, old, fresh, "read-only mount");
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterTest, ::testing::ValuesIn(kWriters),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });
INSTANTIATE_TEST_SUITE_P(JointWriters, JointWriterTest, ::testing::ValuesIn(JointWriters()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
