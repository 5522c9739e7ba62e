// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/tablestore.h"

#include <cerrno>
#include <map>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/writeguard.h"
#include "testing/cyrillic.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

class TableStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("home"));
        folder_ = FromQString(dir_.filePath("home"));
        SetProgramFolder(folder_);
        database_.tablePath = In("table.txt");
    }
    void TearDown() override
    {
        SetBlockWriter(nullptr);
        SetProgramFolder("");
    }

    Text In(const Text& name) const { return folder_ + "/" + name; }
    static QByteArray Bytes(const Text& path)
    {
        QFile file(ToQString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of the program folder by name, with the md5 of its bytes.
    std::map<QString, QByteArray> Digests() const
    {
        std::map<QString, QByteArray> digests;
        const QDir folder(ToQString(folder_));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            digests[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
        }
        return digests;
    }
    static void Put(const Text& path, const QByteArray& bytes)
    {
        QFile file(ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    Text folder_;
    OpenDatabase database_;
};

TEST_F(TableStoreTest, MethodOneWritesColumnFilesInTheProgramFolderAndReadsThemBack)
{
    Table table = MakeTable({W("Город"), W("Телефон")}, {{W("Тула"), "123-45-67"}, {W("Омск"), ""}},
                            {"200", "120"}, {"", "sub\\phones.txt"});
    ASSERT_TRUE(QDir(ToQString(folder_)).mkdir("sub"));
    database_.method = StorageMethod::ColumnFiles;
    EXPECT_TRUE(WriteTable(table, database_, "").empty());

    // The first column got a time-stamped name; the file holds its cells, CR LF after each.
    const Text stamped = table.columnFiles[0];
    EXPECT_EQ(stamped.size(), Text("yyyy mm dd - hh nn ss0.txt").size());
    EXPECT_TRUE(stamped.ends_with("0.txt"));
    EXPECT_EQ(Bytes(In(stamped)), QByteArray(W("Тула\r\nОмск\r\n").c_str()));
    EXPECT_EQ(Bytes(In("sub/phones.txt")), QByteArray("123-45-67\r\n\r\n"));
    EXPECT_EQ(Bytes(database_.tablePath).count('\n'), 2);
    EXPECT_EQ(database_.tableLines.size(), 2u);

    Table read;
    RereadTable(read, database_);
    ExpectSameCells(read, table);
    EXPECT_EQ(read.columnFiles, table.columnFiles);
}

TEST_F(TableStoreTest, MethodTwoAndThreeWriteOnlyTheMainFile)
{
    for (const StorageMethod method : {StorageMethod::TagLines, StorageMethod::Workbook}) {
        Table table = MakeTable({"a"}, {{"x"}}, {"10"});
        database_.method = method;
        EXPECT_TRUE(WriteTable(table, database_, "sheet").empty());
        EXPECT_EQ(QDir(ToQString(folder_)).entryList(QDir::Files), QStringList{"table.txt"})
            << MethodText(method);
        TextList onDisk;
        ASSERT_TRUE(LoadLines(onDisk, database_.tablePath));
        EXPECT_EQ(onDisk, database_.tableLines);
        Table read;
        RereadTable(read, database_);
        ExpectSameCells(read, table);
    }
}

TEST_F(TableStoreTest, AppendTableFileReadsAnotherFileAndLeavesTableLinesAlone)
{
    database_.method = StorageMethod::TagLines;
    Table table = MakeTable({"a"}, {{"1"}});
    ASSERT_TRUE(WriteTable(table, database_, "").empty());
    const PackedLines before = database_.tableLines;
    ASSERT_TRUE(SaveLines(TextList{database_.tableLines.Unpacked()[0], W("<Запись поле000=\"2\">")},
                          In("other.txt")));

    AppendTableFile(table, database_, In("other.txt"));
    AppendTableFile(table, database_, In("missing.txt"));
    ExpectSameCells(table, MakeTable({""}, {{"1"}, {"2"}}));
    EXPECT_EQ(database_.tableLines, before);
    // Rereading drops the appended rows.
    RereadTable(table, database_);
    ExpectSameCells(table, MakeTable({""}, {{"1"}}));
}

// A stop is the user's own and tells nothing more; a file that cannot be read says why, and appends nothing.
TEST_F(TableStoreTest, AnAppendTheUserStopsIsToldAsStoppedAndAMissingFileAsUnread)
{
    database_.method = StorageMethod::TagLines;
    Table table = MakeTable({"a"}, {{"1"}});
    ASSERT_TRUE(WriteTable(table, database_, "").empty());
    const Table before = table;
    const WorkProgress stopAtOnce = [](std::int64_t, std::int64_t) { return false; };

    Outcome loaded = Outcome::Done();
    const TableReading stopped =
        AppendTableFile(table, database_, database_.tablePath, {}, stopAtOnce, "", &loaded);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(loaded);

    const TableReading missing = AppendTableFile(table, database_, In("missing.txt"), {}, {}, "", &loaded);
    EXPECT_FALSE(missing.stopped);
    EXPECT_EQ(loaded.Problem(), FileProblem::Missing);
    ExpectSameCells(table, before);
}

QByteArray gFailingName;
int gFailingError = EIO;

qint64 FailForOneFile(QIODevice& device, const char* data, qint64 size)
{
    auto* file = dynamic_cast<QFileDevice*>(&device);
    if (file != nullptr && file->fileName().contains(QString::fromUtf8(gFailingName))) {
        errno = gFailingError;
        return -1;
    }
    return device.write(data, size);
}

// A method 1 table that cannot be written whole leaves every file of the program folder as it was, byte for
// byte, with nothing beside them, and names the one file that stopped it with what did.
TEST_F(TableStoreTest, AMethodOneTableIsWrittenWholeOrNotAtAll)
{
    struct Case {
        const char* failing; // the file whose blocks cannot be written
        int error;
        Text thirdFile;
        Text unwritten;
        FileProblem problem;
    };
    const Case cases[] = {
        {"c.txt", ENOSPC, "c.txt", "c.txt", FileProblem::NoSpace},    // a full disk, third column
        {"table.txt", EIO, "c.txt", "table.txt", FileProblem::Other}, // the main file
        {nullptr, 0, "no-folder/c.txt", "no-folder/c.txt", FileProblem::NoFolder}, // a place for no file
    };
    database_.method = StorageMethod::ColumnFiles;
    const TextList names = {"a", "b", "c", "d"};
    for (const Case& test : cases) {
        for (const QString& name : QDir(ToQString(folder_)).entryList(QDir::Files))
            QFile::remove(ToQString(In(FromQString(name))));
        Table old = MakeTable(names, {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}}, {"10", "10", "10", "10"},
                              {"a.txt", "b.txt", "c.txt", "d.txt"});
        ASSERT_TRUE(WriteTable(old, database_, "").empty());
        const std::map<QString, QByteArray> before = Digests();

        Table changed = MakeTable(names, {{"x", "y", "z", "w"}}, {"20", "20", "20", "20"},
                                  {"a.txt", "b.txt", test.thirdFile, "d.txt"});
        gFailingName = test.failing;
        gFailingError = test.error;
        SetBlockWriter(test.failing != nullptr ? FailForOneFile : nullptr);
        const std::vector<UnwrittenFile> unwritten = WriteTableFiles(
            changed, database_, "", *WriteGuard::FromCatalogueFile(folder_, database_.tablePath).guard);
        SetBlockWriter(nullptr);
        gFailingError = EIO;

        ASSERT_EQ(unwritten.size(), 1u) << test.unwritten;
        EXPECT_EQ(unwritten[0].path, In(test.unwritten));
        EXPECT_EQ(unwritten[0].problem, test.problem) << unwritten[0].reason;
        EXPECT_EQ(Digests(), before) << test.unwritten;
        // The lines are what the files hold, so that reading them again gives the table on disk.
        EXPECT_EQ(database_.tableLines.Unpacked()[0].find("20"), Text::npos);
        EXPECT_NE(database_.tableLines.Unpacked()[0].find("10"), Text::npos);
    }
}

TEST_F(TableStoreTest, AMainFileThatCannotBeWrittenKeepsItsOldTextAndItsLinesStayAsTheFileHoldsThem)
{
    database_.method = StorageMethod::TagLines;
    Table table = MakeTable({"a"}, {{"1"}});
    ASSERT_TRUE(WriteTable(table, database_, "").empty());
    const QByteArray main = Bytes(database_.tablePath);
    gFailingName = "table.txt";
    SetBlockWriter(FailForOneFile);
    table.cells[0][0] = "changed";
    EXPECT_EQ(WriteTable(table, database_, ""), TextList{database_.tablePath});
    EXPECT_EQ(Bytes(database_.tablePath), main);
    EXPECT_EQ(database_.tableLines.Unpacked().back().find("changed"), Text::npos);
    Table read;
    RereadTable(read, database_);
    ASSERT_EQ(read.rowCount, 1);
    EXPECT_EQ(read.cells[0][0], "1");
}

// A workbook far larger than a block reaches its file from the packing thread, a long cell's line from the
// building one in between: the file holds the lines in order, and a write failing there keeps the old file.
TEST_F(TableStoreTest, ALargeWorkbookIsWrittenWholeAndInOrderOrNotAtAll)
{
    std::vector<TextList> rows;
    for (int row = 0; row < 3000; ++row)
        rows.push_back({W("ячейка ") + std::to_string(row), row == 1500 ? Text(70000, 'L') : "a<b>&\"c\""});
    Table table = MakeTable({"a", "b"}, rows);
    database_.method = StorageMethod::Workbook;
    ASSERT_EQ(WriteTable(table, database_, "sheet"), TextList{});
    ASSERT_TRUE(SaveLines(database_.tableLines, In("expected.txt")));
    const QByteArray written = Bytes(database_.tablePath);
    EXPECT_EQ(written, Bytes(In("expected.txt")));
    EXPECT_GT(written.size(), 4 * 65536);

    gFailingName = "table.txt";
    SetBlockWriter(FailForOneFile);
    table.cells[0][2999] = "changed";
    EXPECT_EQ(WriteTable(table, database_, "sheet"), TextList{database_.tablePath});
    EXPECT_EQ(Bytes(database_.tablePath), written);
    EXPECT_EQ(QDir(ToQString(folder_)).entryList(QDir::Files), (QStringList{"expected.txt", "table.txt"}));
}

// A column file the guard refuses stops the whole write, so that the table's files never hold two versions
// of it: every refused file is named, and no file of the table is written.
TEST_F(TableStoreTest, ColumnFilesOutsideTheProgramFolderAreNeitherReadNorWritten)
{
    Put(FromQString(dir_.filePath("outside.txt")), "secret\r\n");
    database_.method = StorageMethod::ColumnFiles;
    Table table = MakeTable({"a", "b", "c"}, {{"x", "y", "z"}}, {},
                            {"../outside.txt", FromQString(dir_.filePath("abs.txt")), "c.txt"});
    const std::vector<UnwrittenFile> unwritten = WriteTableFiles(
        table, database_, "", *WriteGuard::FromCatalogueFile(folder_, database_.tablePath).guard);
    ASSERT_EQ(unwritten.size(), 2u);
    EXPECT_EQ(unwritten[0].path, "../outside.txt");
    EXPECT_EQ(unwritten[1].path, FromQString(dir_.filePath("abs.txt")));
    EXPECT_EQ(unwritten[1].problem, FileProblem::Refused);
    EXPECT_EQ(Bytes(FromQString(dir_.filePath("outside.txt"))), QByteArray("secret\r\n"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("abs.txt")));
    EXPECT_EQ(QDir(ToQString(folder_)).entryList(QDir::Files), QStringList());

    // Nothing was written: the lines still hold what the files hold, which is no table.
    Table read;
    RereadTable(read, database_);
    EXPECT_EQ(read.columnCount, 0);
    EXPECT_EQ(read.rowCount, 0);
}

// The bytes of a method 1 table are its main file's and those of the column files it names in the program
// folder: a file named outside it is not the table's, and a column without a name has no file.
TEST_F(TableStoreTest, TheBytesOfATableAreThoseOfTheFilesItNamesInTheProgramFolder)
{
    Put(FromQString(dir_.filePath("outside.txt")), "secret\r\n");
    Put(In("c.txt"), "x\r\n");
    QByteArray header;
    for (const Text& file : {Text(), Text("../outside.txt"), Text("c.txt")})
        header += QByteArray::fromStdString(HeaderLine("a", file, "50") + "\r\n");
    Put(database_.tablePath, header);
    database_.method = StorageMethod::ColumnFiles;
    EXPECT_EQ(TableBytes(database_), static_cast<std::uint64_t>(header.size() + 3));
    database_.method = StorageMethod::TagLines;
    EXPECT_EQ(TableBytes(database_), static_cast<std::uint64_t>(header.size()));
}

// A workbook large enough to be read in parts on several threads reads as its lines do; the file's bytes are
// given from any place, by several sources at once.
TEST_F(TableStoreTest, ALargeWorkbookReadInOnePassReadsAsItsLines)
{
    std::vector<TextList> rows;
    for (int row = 0; row < 30000; ++row)
        rows.push_back({std::to_string(row), W("Строка с текстом подлиннее, номер ") + std::to_string(row),
                        row % 7 == 0 ? "a & b <c>" : "", W("Тула")});
    Table table = MakeTable({"a", "b", "c", "d"}, rows);
    database_.method = StorageMethod::Workbook;
    database_.tablePath = In("big.xml");
    ASSERT_TRUE(WriteTable(table, database_, "big").empty());
    const QByteArray bytes = Bytes(database_.tablePath);
    ASSERT_GT(bytes.size(), 8 << 20);

    Table inOnePass;
    ASSERT_TRUE(ReadWorkbookInOnePass(inOnePass, database_.tablePath).has_value());
    Table byLines;
    ReadXmlSheetLineByLine(byLines, database_.tableLines, false, {});
    ExpectSameCells(inOnePass, byLines);
    EXPECT_EQ(inOnePass.rowCount, 30000);

    const std::uint64_t middle = static_cast<std::uint64_t>(bytes.size()) / 2;
    std::string fromStart;
    std::string fromMiddle;
    const Outcome read =
        ReadFileBytes(database_.tablePath, [&](const ByteSourceAt& sourceAt, std::uint64_t size) {
            EXPECT_EQ(size, static_cast<std::uint64_t>(bytes.size()));
            const auto readAll = [](const ByteSource& source, std::string& into) {
                char block[4096];
                while (const std::size_t got = source(block, sizeof block))
                    into.append(block, got);
            };
            const ByteSource second = sourceAt(middle);
            std::thread other(readAll, std::cref(second), std::ref(fromMiddle));
            readAll(sourceAt(0), fromStart);
            other.join();
        });
    EXPECT_TRUE(read);
    EXPECT_EQ(fromStart, bytes.toStdString());
    EXPECT_EQ(fromMiddle, bytes.toStdString().substr(middle));
    EXPECT_FALSE(ReadFileBytes(In("missing.xml"), [](const ByteSourceAt&, std::uint64_t) {}));
}

// A table file that cannot be read says why, in words and as the problem the windows name; a file with
// zero bytes is read up to each one, and the lines count them.
TEST_F(TableStoreTest, LoadingATableFileSaysWhyItCouldNotBeRead)
{
    Put(In("good.txt"), "<a>\r\n");
    Put(In("empty.txt"), "");
    ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0600), 0);
    const struct {
        Text path;
        FileProblem problem;
        Text reason;
    } cases[] = {
        {In("good.txt"), FileProblem::None, ""},
        {In("empty.txt"), FileProblem::None, ""},
        {In("nothing.txt"), FileProblem::Missing, "no such file"},
        {folder_, FileProblem::Folder, "a folder, not a file"},
        {In("pipe"), FileProblem::NotRegular, "a pipe, not a file"},
    };
    for (const auto& c : cases) {
        PackedLines lines;
        const Outcome read = LoadTableLines(lines, c.path, StorageMethod::ColumnFiles);
        EXPECT_EQ(read.Problem(), c.problem) << c.path;
        EXPECT_EQ(read.Reason(), c.reason) << c.path;
    }

    Put(In("binary.bin"), QByteArray("PK\x03\x04\x00\x00\r\nrest", 12));
    PackedLines lines;
    ASSERT_TRUE(LoadTableLines(lines, In("binary.bin"), StorageMethod::ColumnFiles));
    EXPECT_EQ(lines.Unpacked(), TextList{"PK\x03\x04"});
    EXPECT_EQ(lines.SkippedZeroBytes(), 2u);
}

} // namespace
} // namespace tabulari
