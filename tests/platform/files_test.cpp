/*
 * Checks on a real temporary folder how lines and bytes are saved, loaded, copied, renamed and
 * deleted, and how path texts are matched to entries on disk. Most tests prepare files with plain
 * Qt calls, run the function under test on a program path, then compare raw bytes and the folder's
 * entries, so a leftover temporary file is noticed too. Failures are produced by swapping the
 * function that writes a block, or by filling a small file system. That function and the program
 * folder are set for the whole process, so the fixture puts them back after each test.
 */
#include "platform/files.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/program.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// The size of a full block, 60 times 1024 bytes. Tests place zero bytes and line ends around its
// multiples and compare recorded writes with it, so it has to equal the size the tested code uses.
constexpr qint64 kBlock = 61440;

// Owns the folder a test works in and offers two spellings of a path in it: In for the functions
// under test, Native for Qt calls that go round them.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = FromQString(dir_.path());
        SetProgramFolder(folder_);
    }
    // Runs after a failed ASSERT as well, so a test may leave its own block writer set without
    // disturbing the next one.
    void TearDown() override
    {
        SetBlockWriter(nullptr);
        SetProgramFolder("");
    }

    Text In(const Text& name) const { return folder_ + "/" + name; }
    QString Native(const QString& name) const { return dir_.filePath(name); }
    // Asks for hidden and system entries too, so a leftover temporary file shows even if its name
    // starts with a dot. The order is by name with capitals first, which the expected lists rely
    // on: "Sub" comes before "hard.txt".
    QStringList Entries(const QString& sub = QString()) const
    {
        return QDir(dir_.filePath(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Writes exactly the bytes given, with no line ends added. An ASSERT that fails here leaves
    // only this helper, and the test itself goes on.
    static void WriteRaw(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray ReadRaw(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Its destructor removes the folder with whatever the test left in it.
    QTemporaryDir dir_;
    Text folder_;
};

// Lines that add up to about `bytes` bytes of text.
TextList LinesOf(std::size_t bytes)
{
    // Each line is 64 letters and counts as 66 bytes with its CRLF. The total is rounded up to a
    // whole line: 200 bytes give 4 lines, or 264 bytes. The letter changes from line to line, so a
    // lost or swapped line alters the text.
    TextList lines;
    for (std::size_t size = 0; size < bytes; size += 66)
        lines.push_back(Text(64, static_cast<char>('a' + lines.size() % 26)));
    return lines;
}

TEST_F(FilesTest, SaveWritesCrLfAfterEveryLineAndLoadReadsItBack)
{
    // Holds an empty line in the middle and Cyrillic letters, which are stored as one cp1251 byte
    // each: the first letter of the third line becomes C3.
    const TextList lines = {"first", "", FromUtf8("Город Тула"), "last"};
    ASSERT_TRUE(SaveLines(lines, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")),
              QByteArray("first\r\n\r\n\xC3\xEE\xF0\xEE\xE4 \xD2\xF3\xEB\xE0\r\nlast\r\n"));
    // Starts with an old line to show that a load replaces the list and does not add to it.
    TextList read = {"old"};
    ASSERT_TRUE(LoadLines(read, In("t.txt")));
    EXPECT_EQ(read, lines);
    // A table's main file, packed: the same bytes and the same lines.
    ASSERT_TRUE(SaveLines(PackedLines(lines), In("p.txt")));
    EXPECT_EQ(ReadRaw(Native("p.txt")), ReadRaw(Native("t.txt")));
    PackedLines packed = TextList{"old"};
    ASSERT_TRUE(LoadLines(packed, In("p.txt")));
    EXPECT_EQ(packed.Unpacked(), lines);
}

TEST_F(FilesTest, EmptyListMakesAnEmptyFileThatReadsAsNoLines)
{
    ASSERT_TRUE(SaveLines(TextList(), In("empty.txt")));
    EXPECT_EQ(QFileInfo(Native("empty.txt")).size(), 0);
    TextList read = {"old"};
    ASSERT_TRUE(LoadLines(read, In("empty.txt")));
    // An empty file means no lines at all, not one empty line. The old content of the list must go
    // here, as this load succeeds.
    EXPECT_TRUE(read.empty());
}

TEST_F(FilesTest, LoadOfWhatIsNoFileFailsAndKeepsTheList)
{
    QDir(dir_.path()).mkdir("sub");
    // The last two paths, empty text and a drive letter, name nothing on this system; the others
    // fail on what is found on disk. In each case the caller keeps its old lines, whether packed
    // or not.
    for (const Text& path : {In("missing.txt"), In("sub"), In("sub/"), Text(), Text("C:\\x.txt")}) {
        TextList read = {"kept"};
        EXPECT_FALSE(LoadLines(read, path)) << path;
        EXPECT_EQ(read, TextList{"kept"});
        PackedLines packed = TextList{"kept"};
        EXPECT_FALSE(LoadLines(packed, path)) << path;
        EXPECT_EQ(packed.Unpacked(), TextList{"kept"});
    }
}

TEST_F(FilesTest, EachReadBlockCountsUpToItsFirstZeroByte)
{
    QByteArray bytes("one\r\ntw");
    bytes += '\0';
    bytes += "dropped";
    // So far there are 15 bytes, so 61425 fillers complete the first block. Reading drops them
    // along with everything after the zero, then takes up the text again at the next block, where
    // "tw" and "o" join to "two".
    bytes += QByteArray(kBlock - bytes.size(), 'x');
    bytes += "o\rthree\n";
    WriteRaw(Native("z.txt"), bytes);
    TextList read;
    ASSERT_TRUE(LoadLines(read, In("z.txt")));
    EXPECT_EQ(read, (TextList{"one", "two", "three"}));
    PackedLines packed;
    ASSERT_TRUE(LoadLines(packed, In("z.txt")));
    EXPECT_EQ(packed.Unpacked(), read);
}

TEST_F(FilesTest, SaveStopsAtAZeroByte)
{
    // The length 3 is given because the text would otherwise end at its zero. Saving ends the
    // whole file there, not just that line: neither a CRLF after "c" nor the line "e" is written.
    const TextList lines = {"ab", Text("c\0d", 3), "e"};
    ASSERT_TRUE(SaveLines(lines, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("ab\r\nc"));
    ASSERT_TRUE(SaveLines(PackedLines(lines), In("p.txt")));
    EXPECT_EQ(ReadRaw(Native("p.txt")), QByteArray("ab\r\nc"));
}

// RecordBlock is a free function with nowhere to keep its results, so they go here. The test
// clears the list before each save.
std::vector<qint64> g_blockSizes;

// Stands in for the normal block writer and passes the data on unchanged, so the file still comes
// out right.
qint64 RecordBlock(QIODevice& device, const char* data, qint64 size)
{
    g_blockSizes.push_back(size);
    return device.write(data, size);
}

TEST_F(FilesTest, SaveWritesTheJoinedLinesInWholeBlocks)
{
    // Lines of many lengths, so that line ends fall on and around block boundaries, and one line
    // longer than two blocks.
    TextList lines;
    // The lengths start 0, 977, 1954, 2931, 908 and stay below 3000, so line ends drift across the
    // block boundaries and do not line up with them.
    for (int i = 0; i < 300; ++i)
        lines.push_back(Text(i * 977 % 3000, static_cast<char>('a' + i % 26)));
    lines.push_back(Text(2 * kBlock + 5, 'L'));
    lines.push_back("after");
    for (const bool zeroFarOn : {false, true}) {
        // The second round adds a zero byte with two more blocks of text behind it. The text has
        // to end at the zero, even though that lies far from the first block.
        if (zeroFarOn)
            lines.insert(lines.end(), {Text("x\0y", 3), Text(2 * kBlock, 'n')});
        for (const bool packed : {false, true}) {
            g_blockSizes.clear();
            SetBlockWriter(&RecordBlock);
            ASSERT_TRUE(packed ? SaveLines(PackedLines(lines), In("t.txt")) : SaveLines(lines, In("t.txt")));
            // JoinLines gives the text to compare with, for packed lines as well as plain ones.
            const std::string joined = JoinLines(lines);
            EXPECT_EQ(ReadRaw(Native("t.txt")).toStdString(), joined);
            // Has to be an ASSERT: the count below uses end() - 1, which an empty list does not
            // have.
            ASSERT_FALSE(g_blockSizes.empty());
            EXPECT_EQ(std::accumulate(g_blockSizes.begin(), g_blockSizes.end(), qint64(0)),
                      qint64(joined.size()));
            // Every block but the last must be full. Only the last may be shorter, so the count of
            // full ones before it is the number of blocks less one.
            EXPECT_EQ(std::count(g_blockSizes.begin(), g_blockSizes.end() - 1, kBlock),
                      std::ptrdiff_t(g_blockSizes.size() - 1));
        }
    }
}

TEST_F(FilesTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    WriteRaw(Native("t.txt"), "old\r\n");
    // These are unlikely to be the rights a newly made file gets, so a save that puts a new file
    // in place without copying them would be caught.
    QFile::setPermissions(Native("t.txt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(SaveLines({"new"}, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("new\r\n"));
    // Qt reports the rights of the current user beside those of the owner, so the expected value
    // has the User flags that were not set above.
    EXPECT_EQ(QFile::permissions(Native("t.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                       QFileDevice::ReadGroup);
    EXPECT_EQ(Entries(), QStringList{"t.txt"});
}

TEST_F(FilesTest, SaveWhereNoFileCanBeMadeFails)
{
    QDir(dir_.path()).mkdir("sub");
    EXPECT_FALSE(SaveLines({"x"}, In("sub"))); // a folder is no file
    // A save does not create missing folders; the entries checked below would show one.
    EXPECT_FALSE(SaveLines({"x"}, In("no such folder/t.txt")));
    EXPECT_EQ(Entries(), QStringList{"sub"});
    EXPECT_TRUE(Entries("sub").isEmpty());
}

TEST_F(FilesTest, FileFoundOnlyForRegularFilesWithoutWildcards)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("sub/a.txt"), "x");
    WriteRaw(Native("sub/a?.txt"), "x"); // a name Linux allows, but "?" is a wildcard
    WriteRaw(Native(".hidden"), "x");
    EXPECT_TRUE(FileFound(In("sub/a.txt")));
    EXPECT_TRUE(FileFound(folder_ + "\\sub\\a.txt"));
    EXPECT_TRUE(FileFound(In("sub/../sub/a.txt")));
    EXPECT_TRUE(FileFound(In(".hidden")));
    // Folders exist but are no regular files, with or without a slash at the end.
    EXPECT_FALSE(FileFound(In("sub")));
    EXPECT_FALSE(FileFound(In("sub/")));
    EXPECT_FALSE(FileFound(In("sub/a?.txt")));
    EXPECT_FALSE(FileFound(In("sub/*.txt")));
    EXPECT_FALSE(FileFound(In("sub/b.txt")));
}

TEST_F(FilesTest, RelativePathsStartAtTheCurrentFolderWhichStaysAsItWas)
{
    const QString before = QDir::currentPath();
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("sub/r.txt"), "rel\r\n");
    // The current folder belongs to the whole process. The results are therefore collected first
    // and the old folder restored before anything is checked, with no ASSERT between that could
    // return early.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TextList read;
    const bool found = FileFound("sub\\r.txt");
    const bool loaded = static_cast<bool>(LoadLines(read, "./sub/r.txt"));
    const bool saved = static_cast<bool>(SaveLines({"x"}, "sub/s.txt"));
    const QString after = QDir::currentPath();
    QDir::setCurrent(before);
    EXPECT_TRUE(found);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(read, TextList{"rel"});
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadRaw(Native("sub/s.txt")), QByteArray("x\r\n"));
    EXPECT_EQ(after, dir_.path());
    // By now the old current folder is back, so the relative path is worked out from there, with
    // "sub/.." cancelled out.
    EXPECT_EQ(NativePath("sub/../q.txt"), QDir::current().absoluteFilePath("q.txt"));
}

TEST_F(FilesTest, PathsThatNameNoFileHereAreRefused)
{
    EXPECT_FALSE(NativePath(""));
    EXPECT_FALSE(NativePath("C:\\Docs\\a.xls"));
    EXPECT_FALSE(NativePath("d:"));
    // A C call would stop at the zero and reach a file named "a" instead, so such a path is
    // refused as a whole.
    EXPECT_FALSE(NativePath(In(Text("a\0b", 3))));
    // A good path comes back as a Qt string with its letters converted from the program's text
    // encoding.
    EXPECT_EQ(NativePath(In(FromUtf8("Ёлка.txt"))), Native(QStringLiteral(u"Ёлка.txt")));
}

TEST_F(FilesTest, AMissingExactNameFindsTheOneEntryThatMatchesBlindToCase)
{
    QDir(dir_.path()).mkdir(QStringLiteral(u"Папка"));
    WriteRaw(Native(QStringLiteral(u"Папка/Data.TXT")), "latin\r\n");
    WriteRaw(Native(QStringLiteral(u"Папка/Тест.txt")), "cyr\r\n");
    // Both the folder's name and the backslash differ from what is on disk, so each part of the
    // path has to be matched blind to case, not just the last.
    const Text sub = In(FromUtf8("пАПКА") + "\\");
    TextList read;
    EXPECT_TRUE(FileFound(sub + "data.txt"));
    ASSERT_TRUE(LoadLines(read, sub + FromUtf8("тЕСТ.TXT")));
    EXPECT_EQ(read, TextList{"cyr"});

    // Saving uses the same matching: the text goes into Data.TXT, which keeps its spelling, and
    // the folder still has two entries.
    ASSERT_TRUE(SaveLines({"replaced"}, sub + "DATA.txt"));
    EXPECT_EQ(ReadRaw(Native(QStringLiteral(u"Папка/Data.TXT"))), QByteArray("replaced\r\n"));
    EXPECT_EQ(Entries(QStringLiteral(u"Папка")).size(), 2);
    // Nothing fits the new name, so it is taken as given, while the folder in front of it is
    // corrected to its spelling on disk.
    EXPECT_EQ(NativePath(sub + "new.txt"), Native(QStringLiteral(u"Папка/new.txt")));
}

TEST_F(FilesTest, NoCaseBlindMatchWhenSeveralOrNoneFit)
{
    WriteRaw(Native("a.txt"), "small");
    WriteRaw(Native("A.TXT"), "capital");
    WriteRaw(Native(QStringLiteral(u"Ё.txt")), "yo"); // Ё has no case for the program
    EXPECT_TRUE(FileFound(In("a.txt")));
    EXPECT_TRUE(FileFound(In("A.TXT")));
    // Both a.txt and A.TXT fit and neither is spelled exactly so, and with two candidates none is
    // chosen. The two checks above succeed because an exact name comes first.
    EXPECT_FALSE(FileFound(In("A.txt")));
    EXPECT_FALSE(FileFound(In(FromUtf8("ё.txt"))));
}

// Writing, copying, renaming and deleting names that differ only in letter case: while the folder is
// listed once (as writing a table's column files does), every name finds the same file as without.
TEST_F(FilesTest, FolderListedOnceFindsWhatEachLookupWouldFind)
{
    // Runs one fixed series of steps in a folder of its own and returns the names and bytes left
    // there, so that two runs can be compared. Each step depends on what the one before did to the
    // folder: COL.TXT must find the Col.txt just written, and MOVED.txt must become a new entry
    // because the old one was deleted.
    const auto run = [&](const QString& sub) {
        QDir(dir_.path()).mkdir(sub);
        const Text folder = In(FromQString(sub)) + "/";
        WriteRaw(Native(sub + "/Old.txt"), "old");
        WriteRaw(Native(sub + "/a.txt"), "small");
        WriteRaw(Native(sub + "/A.TXT"), "capital");
        EXPECT_TRUE(SaveLines({"1"}, folder + "Col.txt"));
        EXPECT_TRUE(SaveLines({"2"}, folder + "COL.TXT"));
        EXPECT_TRUE(SaveLines({"3"}, folder + "OLD.TXT"));
        EXPECT_TRUE(CopyFileBlocks(folder + "col.txt", folder + "copy.txt"));
        EXPECT_TRUE(SaveLines({"4"}, folder + "COPY.txt"));
        EXPECT_TRUE(RenameFile(folder + "copy.txt", folder + "Moved.txt"));
        EXPECT_TRUE(SaveLines({"5"}, folder + "moved.TXT"));
        EXPECT_TRUE(DeleteFile(folder + "moved.txt"));
        EXPECT_TRUE(SaveLines({"6"}, folder + "MOVED.txt"));
        LineFileWriter writer(folder + "Lines.txt");
        writer.Put("7");
        EXPECT_TRUE(writer.Commit());
        EXPECT_TRUE(SaveLines({"8"}, folder + "LINES.TXT"));
        // Two entries fit "a.txt" blind to case: each new case is a file of its own.
        EXPECT_TRUE(SaveLines({"9"}, folder + "A.txt"));
        EXPECT_TRUE(SaveLines({"10"}, folder + "a.TXT"));
        std::vector<std::pair<QString, QByteArray>> files;
        for (const QString& name : Entries(sub))
            files.emplace_back(name, ReadRaw(Native(sub + "/" + name)));
        return files;
    };
    // Has to run before the listings object exists, as it shows what separate lookups find.
    const auto plain = run("plain");
    // Lives to the end of the test, so it covers the second run. A listing that missed one of that
    // run's own changes would give other names or bytes.
    const FolderListings listings;
    const auto listedOnce = run("listed");
    EXPECT_EQ(listedOnce, plain);
    // The eight are Old.txt, Col.txt, MOVED.txt, Lines.txt and the four spellings a.txt, A.TXT,
    // A.txt and a.TXT. Checking the number also keeps two equally wrong runs from passing as
    // equal.
    EXPECT_EQ(plain.size(), 8u);
}

qint64 FailSecondBlock(QIODevice& device, const char* data, qint64 size)
{
    // The counter is kept across tests: odd calls write, even calls fail. A save that stops at its
    // failure uses two calls and leaves the next one starting on an odd call again, so texts
    // written through this need more than one block.
    static int calls = 0;
    return ++calls % 2 == 0 ? -1 : device.write(data, size);
}

qint64 ShortWrite(QIODevice& device, const char* data, qint64 size)
{
    // Reports one byte less than it was given and no error, so the caller has to compare the count
    // with the block's size to notice.
    return device.write(data, size - 1);
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    WriteRaw(Native("t.txt"), "old\r\n");
    for (const BlockWriter writer : {&FailSecondBlock, &ShortWrite}) {
        SetBlockWriter(writer);
        // The text is 2793 lines, or 184338 bytes: three full blocks and 18 bytes more. Saving is
        // tried over an existing file and under a new name, and the latter must not appear even in
        // part.
        EXPECT_FALSE(SaveLines(LinesOf(3 * kBlock), In("t.txt")));
        EXPECT_FALSE(SaveLines(LinesOf(3 * kBlock), In("new.txt")));
        EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
        EXPECT_EQ(Entries(), QStringList{"t.txt"});
    }
    SetBlockWriter(nullptr);
    // With the normal writer back the same save works, so the failures above came from the
    // replaced writers.
    EXPECT_TRUE(SaveLines(LinesOf(3 * kBlock), In("t.txt")));
}

// What could not be read or written says why, in the words tabulari-cli prints after the path.
TEST_F(FilesTest, AFailureSaysWhy)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("t.txt"), "old\r\n");
    TextList lines;
    PackedLines packed;
    EXPECT_EQ(SaveLines({"x"}, In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(SaveLines({"x"}, In("nowhere/t.txt")).Reason(), "no such folder");
    EXPECT_EQ(SaveBytes("x", In("nowhere/t.txt")).Reason(), "no such folder");
    // A constructor cannot return an Outcome, so a file that could not be opened is reported by
    // Commit.
    EXPECT_EQ(LineFileWriter(In("nowhere/t.txt")).Commit().Reason(), "no such folder");
    EXPECT_EQ(LoadLines(lines, In("none.txt")).Reason(), "no such file");
    EXPECT_EQ(LoadLines(packed, In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(CopyFileBlocks(In("none.txt"), In("copy.txt")).Reason(), "no such file");
    EXPECT_EQ(CanMakeFile(In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(CanMakeFile(In("nowhere/t.txt")).Reason(), "no such folder");
    SetBlockWriter(&FailSecondBlock);
    const Outcome failed = SaveLines(LinesOf(3 * kBlock), In("t.txt"));
    EXPECT_FALSE(failed);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the reason and leaves the rest open.
    EXPECT_EQ(failed.Reason().rfind("cannot be written: ", 0), 0u) << failed.Reason();
    SetBlockWriter(nullptr);
    for (const Outcome& done : {SaveLines({"x"}, In("t.txt")), LoadLines(lines, In("t.txt")),
                                CanMakeFile(In("t.txt")), CanMakeFile(In("new.txt"))}) {
        EXPECT_TRUE(done);
        // Success has an empty reason, so a caller must look at the outcome itself before printing
        // one.
        EXPECT_EQ(done.Reason(), "");
    }
}

// A table file written as its lines are made: the bytes SaveLines writes, and the old file until Commit.
TEST_F(FilesTest, ALineFileWriterReplacesTheFileOnlyWhenCommittedWhole)
{
    TextList lines = LinesOf(3 * kBlock);
    // Puts a zero byte before the last two lines, so the writer must ignore later lines just as
    // SaveLines does. The length 9 counts the zero between the two words.
    lines.insert(lines.end() - 2, Text("stop\0here", 9));
    ASSERT_TRUE(SaveLines(lines, In("expected.txt")));
    WriteRaw(Native("t.txt"), "old\r\n");
    // Puts all lines and then commits or not. Without a commit the writer just goes out of scope,
    // and its unfinished file must go with it.
    const auto write = [&](bool commit) {
        LineFileWriter writer(In("t.txt"));
        for (const Text& line : lines)
            writer.Put(line);
        // More than two blocks have been handed over by now, yet the target still reads as before.
        EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
        return commit && writer.Commit();
    };
    EXPECT_FALSE(write(false));
    EXPECT_EQ(Entries(), (QStringList{"expected.txt", "t.txt"}));
    SetBlockWriter(&FailSecondBlock);
    // Put has no result to look at here, so a block that failed on the way has to show in Commit.
    EXPECT_FALSE(write(true));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
    EXPECT_EQ(Entries(), (QStringList{"expected.txt", "t.txt"}));
    SetBlockWriter(nullptr);
    EXPECT_TRUE(write(true));
    EXPECT_EQ(ReadRaw(Native("t.txt")), ReadRaw(Native("expected.txt")));
    EXPECT_FALSE(LineFileWriter(In("missing/t.txt")).Commit());
}

// Fills the file system under `path` to its last byte.
void Fill(const QString& path)
{
    QFile filler(path);
    // Unbuffered, so each write goes straight to the system and its count tells at once when space
    // runs out.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // The loop ends at the first write that is short or fails; the work is done in the condition.
    while (filler.write(block) == block.size()) {
    }
}

TEST_F(FilesTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    // Without the rights to mount, the test is skipped and not failed, and the same goes for a
    // mount that is refused below.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString mountPoint = Native("small");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    const QByteArray where = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    // Unmounts when the test body is left, also by a failed ASSERT. That comes before the fixture
    // removes its folder, which could not be deleted with a file system mounted in it. MNT_DETACH
    // lets go even if something there is still in use.
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{where};

    const Text target = In("small/t.txt");
    const TextList old = LinesOf(5000);
    // Comes to 76 lines, or 5016 bytes, so it fits easily before the filler takes the rest of the
    // 64 KB.
    ASSERT_TRUE(SaveLines(old, target));
    const QByteArray oldBytes = ReadRaw(Native("small/t.txt"));
    Fill(Native("small/filler"));
    // A text that fits Qt's write buffer fails only at the final flush; a large one at a write.
    for (const std::size_t size : {std::size_t(3000), std::size_t(200000)}) {
        // The sizes come to 3036 bytes and to just over 200000. The larger one would not fit even
        // on the empty file system.
        EXPECT_FALSE(SaveLines(LinesOf(size), target)) << size;
        EXPECT_TRUE(ReadRaw(Native("small/t.txt")) == oldBytes) << size;
        EXPECT_EQ(Entries("small"), (QStringList{"filler", "t.txt"})) << size;
    }
    QFile::remove(Native("small/filler"));
    // The old file and the new text need room side by side until the old one is replaced: 5016 and
    // 20064 bytes fit in 64 KB.
    EXPECT_TRUE(SaveLines(LinesOf(20000), target));
}

TEST_F(FilesTest, CopyTakesEveryByteOfAFileLargerThanABlock)
{
    QByteArray bytes;
    // Makes 184443 bytes, three blocks and 123 more, so the copy has to handle a last block that
    // is not full. The product stays below the limit of int at this size.
    for (int i = 0; i < 3 * kBlock + 123; ++i)
        bytes += static_cast<char>((i * 7919) % 256); // zero bytes included
    WriteRaw(Native("src.bin"), bytes);
    WriteRaw(Native("dst.bin"), "old target, replaced");
    ASSERT_TRUE(CopyFileBlocks(In("src.bin"), folder_ + "\\dst.bin"));
    EXPECT_EQ(ReadRaw(Native("dst.bin")), bytes);
    EXPECT_EQ(ReadRaw(Native("src.bin")), bytes);
    WriteRaw(Native("empty.bin"), "");
    // An empty source has no block to write, yet the target must still be made.
    ASSERT_TRUE(CopyFileBlocks(In("empty.bin"), In("empty copy.bin")));
    EXPECT_EQ(QFileInfo(Native("empty copy.bin")).size(), 0);
}

// Follows symbolic links, as stat does, and gives 0 when the file cannot be reached. A file
// replaced by a renamed copy gets a new number, which equal bytes would not show.
ino_t InodeOf(const QString& path)
{
    struct stat status {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(FilesTest, CopyOntoItselfLeavesTheFileAsItWas)
{
    const QByteArray bytes = QByteArray(kBlock + 10, 'q');
    QDir(dir_.path()).mkdir("Sub");
    WriteRaw(Native("Sub/f.txt"), bytes);
    ASSERT_TRUE(QFile::link(Native("Sub/f.txt"), Native("link.txt")));
    ASSERT_EQ(::link(QFile::encodeName(Native("Sub/f.txt")).constData(),
                     QFile::encodeName(Native("hard.txt")).constData()),
              0);
    const ino_t inode = InodeOf(Native("Sub/f.txt"));
    // Five spellings of one file: the same path, another case with backslashes, a "." step, a
    // symbolic link and a hard link. The copy must succeed without writing, because opening the
    // target for writing could empty the source.
    for (const Text& target :
         {In("Sub/f.txt"), folder_ + "\\sub\\F.TXT", In("Sub/./f.txt"), In("link.txt"), In("hard.txt")}) {
        EXPECT_TRUE(CopyFileBlocks(In("Sub/f.txt"), target)) << target;
        EXPECT_TRUE(ReadRaw(Native("Sub/f.txt")) == bytes) << target;
        EXPECT_EQ(InodeOf(Native("Sub/f.txt")), inode) << target << " was written";
    }
    EXPECT_EQ(Entries(), (QStringList{"Sub", "hard.txt", "link.txt"}));
}

TEST_F(FilesTest, AnUnreadableSourceCreatesNoTarget)
{
    QDir(dir_.path()).mkdir("folder");
    WriteRaw(Native("old.txt"), "old");
    // Neither a folder nor a pattern counts as a source, even though "*.txt" would fit old.txt.
    for (const Text& source : {In("missing.txt"), In("folder"), In("folder/"), In("*.txt")}) {
        EXPECT_FALSE(CopyFileBlocks(source, In("new.txt"))) << source;
        EXPECT_FALSE(CopyFileBlocks(source, In("old.txt"))) << source;
    }
    EXPECT_EQ(Entries(), (QStringList{"folder", "old.txt"}));
    EXPECT_EQ(ReadRaw(Native("old.txt")), QByteArray("old"));
}

TEST_F(FilesTest, AFailedCopyLeavesTheOldTargetAndNoHalfFile)
{
    WriteRaw(Native("src.bin"), QByteArray(3 * kBlock, 's'));
    WriteRaw(Native("dst.bin"), "old");
    // The first block is written and the second fails, so each copy breaks off with data already
    // out. TearDown puts the normal writer back.
    SetBlockWriter(&FailSecondBlock);
    EXPECT_FALSE(CopyFileBlocks(In("src.bin"), In("dst.bin")));
    EXPECT_FALSE(CopyFileBlocks(In("src.bin"), In("new.bin")));
    EXPECT_EQ(ReadRaw(Native("dst.bin")), QByteArray("old"));
    EXPECT_EQ(Entries(), (QStringList{"dst.bin", "src.bin"}));
}

TEST_F(FilesTest, RenameRefusesATakenNameButAllowsAChangeOfCase)
{
    WriteRaw(Native("a.txt"), "a");
    WriteRaw(Native("b.txt"), "b");
    EXPECT_FALSE(RenameFile(In("a.txt"), In("b.txt")));
    // The taken name is found blind to case, so another spelling of b.txt does not get past the
    // check.
    EXPECT_FALSE(RenameFile(In("a.txt"), In("B.TXT")));
    EXPECT_FALSE(RenameFile(In("missing.txt"), In("c.txt")));
    EXPECT_EQ(Entries(), (QStringList{"a.txt", "b.txt"}));

    EXPECT_TRUE(RenameFile(In("a.txt"), In("A.txt")));
    // The source is found blind to case too, and its content moves to the new name.
    EXPECT_TRUE(RenameFile(In("b.TXT"), In("c.txt")));
    EXPECT_EQ(Entries(), (QStringList{"A.txt", "c.txt"}));
    EXPECT_EQ(ReadRaw(Native("A.txt")), QByteArray("a"));
    EXPECT_EQ(ReadRaw(Native("c.txt")), QByteArray("b"));
}

TEST_F(FilesTest, NameHeldByAnotherSaysWhetherARenameWouldBeRefused)
{
    WriteRaw(Native("a.txt"), "a");
    WriteRaw(Native("b.txt"), "b");
    QDir(dir_.path()).mkdir("sub");
    EXPECT_TRUE(NameHeldByAnother(In("a.txt"), In("B.TXT")));
    EXPECT_TRUE(NameHeldByAnother(In("a.txt"), In("sub")));
    // A taken name stays taken even if there is no file to rename.
    EXPECT_TRUE(NameHeldByAnother(In("missing.txt"), In("b.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("A.TXT"))); // the file itself, another case
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("a.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("c.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("missing.txt"), In("c.txt")));
}

TEST_F(FilesTest, DeleteRemovesFilesOnly)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("Gone.txt"), "x");
    EXPECT_TRUE(DeleteFile(In("gone.TXT")));
    // The call above removed Gone.txt although it was named in another case, so nothing is left to
    // delete.
    EXPECT_FALSE(DeleteFile(In("gone.txt")));
    // A folder is refused even when empty, and it is still there in the check that follows.
    EXPECT_FALSE(DeleteFile(In("sub")));
    EXPECT_EQ(Entries(), QStringList{"sub"});
}

} // namespace
} // namespace tabulari
