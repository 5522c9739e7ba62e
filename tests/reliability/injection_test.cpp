// The writers under refused system calls, a full disk and read-only targets. Each writer runs in the saver
// program, with the fault shim preloaded where a call is to fail. Whatever fails, the target holds exactly
// its old bytes (the writer then reports failure) or exactly the new ones (it reports success), and no
// temporary file is left beside it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kCalls = {"write", "pwrite", "fsync", "fdatasync", "rename", "renameat", "linkat", "open"};

struct Fault {
    QString call;
    long at = 0;
    QString error = "EIO";
    bool every = false;
};

struct Outcome {
    int exitCode = -1;
    std::map<QString, long> calls;
};

QByteArray LinesOfSize(int bytes, const char* word)
{
    QByteArray text;
    for (int line = 0; text.size() < bytes; ++line)
        text += word + QByteArray::number(line) + " abcdefghijklmnopqrstuvwxyz\r\n";
    return text;
}

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::optional<QByteArray> ReadRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// One writer as the saver runs it: the arguments that make it write `content` onto `target`.
struct Writer {
    const char* name;
    QStringList (*arguments)(const QString& target, const QString& content);
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name;
}

const Writer kWriters[] = {
    {"SaveLines",
     [](const QString& target, const QString& content) {
         return QStringList{"save", target, content};
     }},
    {"CopyFileBlocks",
     [](const QString& target, const QString& content) {
         return QStringList{"copy", content, target};
     }},
};

class WriterTest : public ::testing::TestWithParam<Writer>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && source_.isValid());
        folder_ = home_.filePath("folder");
        ASSERT_TRUE(QDir().mkdir(folder_));
    }

    QString Target() const { return folder_ + "/target.txt"; }

    // Puts `bytes` in the content file (the copy's source) and returns its path; it lies in another folder.
    QString Content(const QByteArray& bytes) const
    {
        const QString path = source_.filePath("content.txt");
        WriteRaw(path, bytes);
        return path;
    }

    Outcome Run(const QString& content, const std::optional<Fault>& fault = std::nullopt) const
    {
        QProcess saver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (fault) {
            environment.insert("LD_PRELOAD", TABULARI_FAILSHIM);
            environment.insert("TABULARI_FAIL_CALL", fault->call);
            environment.insert("TABULARI_FAIL_AT", QString::number(fault->at));
            environment.insert("TABULARI_FAIL_ERRNO", fault->error);
            environment.insert("TABULARI_FAIL_EVERY", fault->every ? "1" : "0");
            // A sanitized saver would refuse a library loaded ahead of its runtime.
            environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
        }
        saver.setProcessEnvironment(environment);
        saver.start(TABULARI_SAVER, GetParam().arguments(Target(), content));
        Outcome outcome;
        if (!saver.waitForFinished(120000) || saver.exitStatus() != QProcess::NormalExit)
            return outcome;
        outcome.exitCode = saver.exitCode();
        for (const QByteArray& line : saver.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2)
                outcome.calls[QString::fromLatin1(words[0])] = words[1].toLong();
        }
        return outcome;
    }

    void Restore(const std::optional<QByteArray>& old) const
    {
        QFile::remove(Target());
        if (old)
            WriteRaw(Target(), *old);
    }

    // Counts the calls one save makes over the target as `old` leaves it, then refuses each in turn.
    void RefuseEachCall(const QString& content, const std::optional<QByteArray>& old, const QByteArray& fresh,
                        const std::string& setting) const
    {
        Restore(old);
        const Outcome clean = Run(content, Fault{});
        ASSERT_EQ(clean.exitCode, 0) << setting << ": the saver failed without a fault";
        ASSERT_GE(clean.calls.at("write"), 1) << "the shim saw no write: it is not in place";
        ASSERT_GE(clean.calls.at("fdatasync") + clean.calls.at("fsync"), 1) << setting;
        for (const QString& call : kCalls) {
            for (long at = 1; at <= clean.calls.at(call); ++at) {
                for (const QString error : {"ENOSPC", "EIO"}) {
                    for (const bool every : {false, true}) {
                        Restore(old);
                        const Outcome outcome = Run(content, Fault{call, at, error, every});
                        const std::string what = setting + ", " +
                                                 QString("%1 #%2 %3%4")
                                                     .arg(call)
                                                     .arg(at)
                                                     .arg(error, every ? " and after" : "")
                                                     .toStdString();
                        ExpectOldOrNew(outcome, old, fresh, what);
                        // A function the writer needs, refused from its first call on, stops the save.
                        if (at == 1 && every) {
                            EXPECT_EQ(outcome.exitCode, 1) << what << ": reported success";
                        }
                    }
                }
            }
        }
    }

    // The writer's answer agrees with the target's bytes, which are the old or the new ones, and the
    // folder holds the target alone (nothing when there was no old file and the write failed).
    void ExpectOldOrNew(const Outcome& outcome, const std::optional<QByteArray>& old, const QByteArray& fresh,
                        const std::string& what) const
    {
        ASSERT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1) << what << ": the saver crashed";
        const std::optional<QByteArray> now = ReadRaw(Target());
        if (outcome.exitCode == 0)
            EXPECT_TRUE(now == fresh) << what << ": reported success without the new content";
        else
            EXPECT_TRUE(now == old) << what << ": reported failure and changed the file";
        const QStringList expected = now ? QStringList{"target.txt"} : QStringList{};
        EXPECT_EQ(Entries(folder_), expected) << what;
    }

    QTemporaryDir home_;
    QTemporaryDir source_;
    QString folder_;
};

// Every call of every watched function that one save makes is refused in turn, once and for good, with a
// full disk and with an I/O error, over an existing file and where there was none; texts that fit Qt's
// write buffer and texts that do not.
TEST_P(WriterTest, EveryRefusedCallLeavesTheOldFileOrTheNewOne)
{
    const QByteArray oldBytes = LinesOfSize(70000, "old ");
    for (const int size : {3000, 200000}) {
        const QByteArray fresh = LinesOfSize(size, "new ");
        const QString content = Content(fresh);
        for (const auto& old : {std::optional<QByteArray>(oldBytes), std::optional<QByteArray>()}) {
            const std::string setting = std::to_string(size) + " bytes" + (old ? "" : ", no old file");
            RefuseEachCall(content, old, fresh, setting);
        }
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

TEST_P(WriterTest, AFullDiskLeavesTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    MountedFolder disk(folder_, "tmpfs", "tmpfs", 0, "size=128k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Error();
    const QByteArray oldBytes = LinesOfSize(40000, "old ");
    WriteRaw(Target(), oldBytes);
    for (const int size : {3000, 200000}) {
        FillDisk(folder_ + "/filler");
        const QByteArray fresh = LinesOfSize(size, "new ");
        const Outcome outcome = Run(Content(fresh));
        QFile::remove(folder_ + "/filler");
        EXPECT_EQ(outcome.exitCode, 1) << size;
        ExpectOldOrNew(outcome, oldBytes, fresh, std::to_string(size) + " bytes onto a full disk");
    }
    EXPECT_EQ(Run(Content("fits\r\n")).exitCode, 0);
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

TEST_P(WriterTest, AnImmutableFileOrFolderIsLeftAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "chattr +i needs root";
    const QByteArray oldBytes = LinesOfSize(5000, "old ");
    const QByteArray fresh = LinesOfSize(90000, "new ");
    for (const bool onFolder : {false, true}) {
        WriteRaw(Target(), oldBytes);
        const Immutable immutable(onFolder ? folder_ : Target());
        if (!immutable.Set())
            GTEST_SKIP() << "this file system keeps no immutable flag: " << std::strerror(errno);
        const Outcome outcome = Run(Content(fresh));
        EXPECT_EQ(outcome.exitCode, 1) << (onFolder ? "folder" : "file");
        ExpectOldOrNew(outcome, oldBytes, fresh, onFolder ? "immutable folder" : "immutable file");
    }
}

TEST_P(WriterTest, AReadOnlyMountIsLeftAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    const QByteArray oldBytes = LinesOfSize(5000, "old ");
    WriteRaw(Target(), oldBytes);
    MountedFolder view(folder_, nullptr, folder_.toLocal8Bit().constData(), MS_BIND, nullptr);
    if (!view.Mounted())
        GTEST_SKIP() << "no bind mount could be made: " << view.Error();
    ASSERT_TRUE(view.MakeReadOnly()) << std::strerror(errno);
    const QByteArray fresh = LinesOfSize(90000, "new ");
    const Outcome outcome = Run(Content(fresh));
    EXPECT_EQ(outcome.exitCode, 1);
    ExpectOldOrNew(outcome, oldBytes, fresh, "read-only mount");
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
