// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Hostile and broken files (tests/data/hostile, and big ones made here): every reader and tabulari-cli
// take each of them in every storage method without crashing or hanging, leave a sound table, and read
// or write nothing outside the program folder; the files themselves are never changed.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"
#include "testpaths.h"

namespace tabulari {
namespace {

// Stands in a file outside the program folder. A cell that contains it shows that a reader
// followed a path out of the folder.
const QByteArray kSecret = "SECRET";
// Kept as text because the command line takes them that way; the reader test turns them into a
// storage method with MethodOf.
const QStringList kMethods = {"1", "2", "3"};

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    // The ASSERT macros need a void function and leave only this one, so a caller goes on after a
    // failure here. The file is closed when `file` goes out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Header(const QByteArray& name, const QByteArray& file)
{
    // The non-ASCII bytes are spelled as escapes so that they do not depend on the encoding of
    // this source. `name` and `file` go in unescaped, so a quote in either would end the attribute
    // early.
    return "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"" + name + "\" \xF4\xE0\xE9\xEB=\"" + file +
           "\" \xF8\xE8\xF0\xE8\xED\xE0=\"60\">\r\n";
}

// The zeros are escapes too, because a hex escape takes in all hex digits that follow: a plain 000
// after \xE5 would become part of that escape. Callers append the value and the closing "\">\r\n".
const QByteArray kRecordStart = "<\xC7\xE0\xEF\xE8\xF1\xFC \xEF\xEE\xEB\xE5\x30\x30\x30=\"";

// Every file under `folder` by its relative path, with a digest of its bytes.
std::map<QString, QByteArray> Snapshot(const QString& folder, const QString& leaveOut = {})
{
    // A map orders the entries by path, so two snapshots compare equal whatever order the folder
    // is walked in.
    std::map<QString, QByteArray> files;
    // Hidden and system files are included, so that a stray dot file is noticed as well.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The added slash limits the match to the folder itself: leaving out "a/b" does not leave
        // out "a/bc". The paths are compared as text, so `leaveOut` must begin the way `folder`
        // does.
        if (!leaveOut.isEmpty() && path.startsWith(leaveOut + "/"))
            continue;
        QFile file(path);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        // A file that cannot be opened still gets an entry, with the digest of no data, so its
        // presence is compared.
        if (file.open(QIODevice::ReadOnly))
            digest.addData(&file);
        files[QDir(folder).relativeFilePath(path)] = digest.result();
    }
    return files;
}

// The sandbox: a program folder two levels down, a file where "../../x" from it points, and the corpus,
// the big files made once for all the tests.
class HostileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Must come first: Program() and Made() build their paths from sandbox_. The folders come
        // next, as WriteRaw does not create them.
        sandbox_ = new QTemporaryDir;
        ASSERT_TRUE(sandbox_->isValid());
        ASSERT_TRUE(QDir().mkpath(Program()) && QDir().mkpath(Made()));
        WriteRaw(sandbox_->filePath("x"), kSecret + "\r\n");
        // The counterpart to the secret file: a column file inside the folder, which must still be
        // read.
        WriteRaw(Program() + "/inside.txt", "inside\r\n");
        MakeBigFiles();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with all the big files.
        delete sandbox_;
        sandbox_ = nullptr;
    }
    // The program folder is state outside the fixture, so it is set before each test and cleared
    // afterwards; a later test does not inherit a folder that is gone.
    void SetUp() override { SetProgramFolder(FromQString(Program())); }
    void TearDown() override { SetProgramFolder(""); }

    static QString Program() { return sandbox_->filePath("a/b"); }
    static QString Made() { return sandbox_->filePath("made"); }

    static void MakeBigFiles()
    {
        // 10 << 20 is 10,485,760 bytes, well over the limit in Big().
        const QByteArray tenMegabytes(10 << 20, 'w');
        WriteRaw(Made() + "/line-10mb.txt",
                 Header("a", "line.txt") + kRecordStart + tenMegabytes + "\">\r\n");
        WriteRaw(Made() + "/line-10mb.xml", "<Workbook><Worksheet ss:Name=\"w\"><Table><Row><Cell><Data>" +
                                                tenMegabytes +
                                                "</Data></Cell></Row></Table></Worksheet></Workbook>");
        WriteRaw(Made() + "/no-line-end-10mb.txt", tenMegabytes);
        // Absolute column file names, which only this sandbox can spell.
        WriteRaw(Made() + "/absolute-columns.txt",
                 Header("abs", QFile::encodeName(sandbox_->filePath("x"))) +
                     Header("abs-back", QFile::encodeName(sandbox_->filePath("x")).replace('/', '\\')));
        // One loop builds the same values, 0 to 999999, in three forms: records, a column file and
        // workbook rows.
        QByteArray rows = Header("n", "million.txt");
        QByteArray columnFile;
        QByteArray xmlRows = "<Workbook><Worksheet ss:Name=\"m\"><Table>\r\n";
        for (int row = 0; row < 1000000; ++row) {
            const QByteArray number = QByteArray::number(row);
            rows += kRecordStart + number + "\">\r\n";
            columnFile += number + "\r\n";
            xmlRows += "<Row><Cell><Data>" + number + "</Data></Cell></Row>\r\n";
        }
        WriteRaw(Made() + "/million-rows.txt", rows);
        // Goes to the program folder, unlike the others, because the header above names it as its
        // column file. There it is neither part of the corpus nor of the Outside() snapshot.
        WriteRaw(Program() + "/million.txt", columnFile);
        WriteRaw(Made() + "/million-rows.xml", xmlRows + "</Table></Worksheet></Workbook>");
        QByteArray wide = "<Workbook><Worksheet ss:Name=\"wide\"><Table>";
        // Widths run from 0 to 299 and start over, so column 300 has width 0 again. With three
        // rows the sheet has 49,152 cells.
        for (int column = 0; column < 16384; ++column)
            wide += "<Column ss:Width=\"" + QByteArray::number(column % 300) + "\"/>";
        for (int row = 0; row < 3; ++row) {
            wide += "<Row>";
            for (int column = 0; column < 16384; ++column)
                wide += "<Cell><Data>" + QByteArray::number(column) + "</Data></Cell>";
            wide += "</Row>\r\n";
        }
        WriteRaw(Made() + "/columns-16384.xml", wide + "</Table></Worksheet></Workbook>");
        // A string of 100,000 "<" has each one replaced by a tag, which gives that many nested
        // elements. The tags take 600,000 and 700,000 bytes, so the file counts as big.
        WriteRaw(Made() + "/nesting-100000.xml", "<Workbook><Worksheet><Table><Row><Cell>" +
                                                     QByteArray(100000, '<').replace("<", "<Data>") + "x" +
                                                     QByteArray(100000, '<').replace("<", "</Data>"));
    }

    static QStringList Corpus()
    {
        QStringList files;
        for (const QString& folder : {QString(TABULARI_TEST_DATA_DIR "/hostile"), Made()}) {
            // Sorted by name within each folder, so the files are taken in the same order on each
            // run.
            for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
                files << folder + "/" + name;
        }
        return files;
    }

    // Limits the work: files over 1,048,576 bytes get one worksheet choice instead of four and are
    // converted to method 2 only.
    static bool Big(const QString& path) { return QFileInfo(path).size() > (1 << 20); }

    // Everything in the sandbox but the program folder, and the corpus itself.
    static std::map<QString, QByteArray> Outside()
    {
        // The program folder is left out because the tests write there. The made files remain in,
        // so a change to one of them shows.
        std::map<QString, QByteArray> files = Snapshot(sandbox_->path(), Program());
        files.merge(Snapshot(TABULARI_TEST_DATA_DIR "/hostile"));
        return files;
    }

    // Shared by the tests of the suite and valid only between SetUpTestSuite and
    // TearDownTestSuite.
    static QTemporaryDir* sandbox_;
};

QTemporaryDir* HostileTest::sandbox_ = nullptr;

// Checks the sizes before indexing, so a malformed table gives a failure with `what` in it instead
// of a crash. An ASSERT leaves only this function; the calling test goes on.
void ExpectSound(const Table& table, const std::string& what)
{
    ASSERT_GE(table.columnCount, 0) << what;
    ASSERT_GE(table.rowCount, 0) << what;
    const auto columns = static_cast<std::size_t>(table.columnCount);
    // The lists per column may be longer than columnCount but not shorter.
    ASSERT_GE(table.columnNames.size(), columns) << what;
    ASSERT_GE(table.columnFiles.size(), columns) << what;
    ASSERT_GE(table.columnWidths.size(), columns) << what;
    ASSERT_GE(table.cells.size(), columns) << what;
    for (std::size_t column = 0; column < columns; ++column) {
        // The cells are stored by column, each exactly rowCount long: with 2 columns and 3 rows,
        // cells[0] and cells[1] hold 3 each.
        ASSERT_EQ(table.cells[column].size(), static_cast<std::size_t>(table.rowCount)) << what;
        for (const Text& cell : table.cells[column])
            ASSERT_EQ(cell.find(kSecret.constData()), Text::npos) << what << ": a file outside was read";
    }
    // Needs one true entry per row, so both a wrong length and a hidden row fail.
    EXPECT_EQ(table.shown, std::vector<char>(table.rowCount, true)) << what;
}

TEST_F(HostileTest, EveryReaderTakesEveryFileInEveryMethod)
{
    const auto before = Outside();
    for (const QString& path : Corpus()) {
        for (const QString& method : kMethods) {
            const std::string what =
                path.section('/', -1).toStdString() + " as method " + method.toStdString();
            OpenDatabase database;
            database.tablePath = FromQString(path);
            database.method = MethodOf(FromQString(method));
            // Even a broken file has to load as lines; its faults may show only when the lines are
            // parsed.
            ASSERT_TRUE(LoadLines(database.tableLines, database.tablePath)) << what;
            // Every worksheet choice the chooser can make: first, second, far beyond, cancelled.
            for (const int sheet : Big(path) ? QList<int>{0} : QList<int>{0, 1, 7, -1}) {
                Table table;
                RereadTable(table, database, [sheet](const TextList&) { return sheet; });
                ExpectSound(table, what);
                // The same file is appended to the table just read from it, so the reader also
                // starts from a table that may already hold columns and rows.
                AppendTableFile(table, database, database.tablePath,
                                [sheet](const TextList&) { return sheet; });
                ExpectSound(table, what + ", appended");
            }
        }
    }
    EXPECT_EQ(Outside(), before);
}

TEST_F(HostileTest, ColumnFilesOutsideTheProgramFolderAreNeitherReadNorWritten)
{
    const auto before = Outside();
    for (const QString name : {"outside-columns.txt", "absolute-columns.txt"}) {
        // absolute-columns.txt is made in the sandbox, as it holds the sandbox's own path; the
        // other name comes from the corpus.
        const QString path = QFile::exists(Made() + "/" + name) ? Made() + "/" + name
                                                                : TABULARI_TEST_DATA_DIR "/hostile/" + name;
        OpenDatabase database;
        database.method = StorageMethod::ColumnFiles;
        ASSERT_TRUE(LoadLines(database.tableLines, FromQString(path)));
        Table table;
        RereadTable(table, database);
        ExpectSound(table, name.toStdString());
        // Without columns the loop below would check nothing.
        ASSERT_GT(table.columnCount, 1);
        // Changed only after reading, so that the table itself is written into the program folder
        // while its columns still name the files outside.
        database.tablePath = FromQString(Program() + "/written.txt");
        const TextList unwritten = WriteTable(table, database, "Sheet");
        // Every column names a file outside, except "inside.txt", which reads and writes as usual.
        int outside = 0;
        for (int column = 0; column < table.columnCount; ++column) {
            const bool inside = table.columnFiles[column] == "inside.txt";
            outside += !inside;
            // A refused column may have no cells or an empty first one; the test for no cells
            // comes first so that [0] exists. inside.txt must give a first cell with text.
            EXPECT_EQ(table.cells[column].empty() || table.cells[column][0].empty(), !inside) << column;
        }
        // One entry is expected for each column that names a file outside, so a refused write is
        // reported and not dropped.
        EXPECT_EQ(unwritten.size(), static_cast<std::size_t>(outside)) << name.toStdString();
    }
    EXPECT_EQ(Outside(), before);
}

// Spreadsheet programs write a line break within a cell as "&#10;". Stored as it stands, it would cut a
// method 2 record in two, shift a method 1 column file by a row, or split a column's header line.
TEST_F(HostileTest, ALineBreakInACellKeepsEveryRowInEveryMethod)
{
    const TextList workbook = {
        "<Workbook><Worksheet ss:Name=\"s\"><Table><Column ss:Width=\"1&#10;2\"/>",
        "<Row><Cell><Data>first&#10;second</Data></Cell><Cell><Data>x</Data></Cell></Row>",
        "<Row><Cell><Data>a&#13;&#10;b&#xD;</Data></Cell><Cell><Data>y</Data></Cell></Row>",
        "</Table></Worksheet></Workbook>"};
    Table read;
    ReadTableLines(read, workbook, StorageMethod::Workbook, false, {}, {});
    ASSERT_EQ(read.rowCount, 2);
    // Each break character becomes one space, whether its reference is decimal or hexadecimal:
    // "a&#13;&#10;b&#xD;" turns into "a", two spaces, "b" and one space.
    EXPECT_EQ(read.cells[0], (TextList{"first second", "a  b "}));
    EXPECT_EQ(read.columnWidths[0], "1 2");
    for (const StorageMethod method :
         {StorageMethod::ColumnFiles, StorageMethod::TagLines, StorageMethod::Workbook}) {
        SCOPED_TRACE(MethodText(method));
        // A fresh copy for each method, so that nothing a write does to the table carries over.
        Table table = read;
        OpenDatabase database;
        database.method = method;
        // The first two methods share lines.txt. That works because each round reads its file back
        // before the next one writes.
        database.tablePath =
            FromQString(Program()) + "/lines." + (method == StorageMethod::Workbook ? "xml" : "txt");
        ASSERT_TRUE(WriteTable(table, database, "s").empty());
        ASSERT_TRUE(LoadLines(database.tableLines, database.tablePath));
        Table again;
        RereadTable(again, database);
        EXPECT_EQ(again.rowCount, 2);
        // Compared with the table as first read, where the breaks are already spaces, so a round
        // trip must change nothing more.
        EXPECT_EQ(again.cells, read.cells);
        EXPECT_EQ(again.columnWidths, read.columnWidths);
    }
}

// The defaults describe a failed run: -1 is none of the exit codes the test accepts.
struct CliResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray errors;
};

// The guard against a hang is generous: far beyond what any of these files takes.
CliResult RunCli(const QStringList& arguments)
{
    QProcess cli;
    // Discarded so that the dump of a million rows does not pile up in the memory of the test.
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(TABULARI_CLI, arguments);
    CliResult result;
    // The limit is in milliseconds, so two minutes. The result is also false when the program
    // could not be started.
    result.finished = cli.waitForFinished(120000);
    if (!result.finished)
        cli.kill();
    // A crash has no meaningful exit code and becomes -1, which the checks on 0, 1 and 3 reject.
    result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    result.errors = cli.readAllStandardError();
    return result;
}

// Dumped in every method and converted into every other: the tool answers with a table or a message.
TEST_F(HostileTest, TheCommandLineToolTakesEveryFile)
{
    const auto before = Outside();
    for (const QString& path : Corpus()) {
        for (const QString& from : kMethods) {
            const QString name = path.section('/', -1);
            const std::string what = name.toStdString() + " as method " + from.toStdString();
            const CliResult dump = RunCli({"--folder", Program(), "dump", path, "--method", from});
            ASSERT_TRUE(dump.finished) << what << ": dump did not end";
            // 1: not read at all; 3: printed as far as read. Either says why.
            EXPECT_TRUE(dump.exitCode == 0 ||
                        ((dump.exitCode == 1 || dump.exitCode == 3) && !dump.errors.isEmpty()))
                << what << ": dump ended with " << dump.exitCode << " " << dump.errors.toStdString();
            for (const QString& to : kMethods) {
                // A small file is converted in all six pairs of different methods. A big one goes
                // only from 1 and 3 to 2, and is just dumped as method 2.
                if (to == from || (Big(path) && to != "2"))
                    continue;
                // line-10mb.txt from 1 to 2 gives out-line-10mb.txt-12.txt. It lies in the program
                // folder, which Outside() leaves out.
                const QString out =
                    Program() + "/out-" + name + "-" + from + to + (to == "3" ? ".xml" : ".txt");
                const CliResult convert = RunCli(
                    {"--folder", Program(), "convert", path, out, "--from", from, "--to", to, "--lossy"});
                ASSERT_TRUE(convert.finished)
                    << what << " to " << to.toStdString() << ": convert did not end";
                // Unlike dump, convert may not end with 3: it either succeeds or ends with 1 and a
                // message.
                EXPECT_TRUE(convert.exitCode == 0 || (convert.exitCode == 1 && !convert.errors.isEmpty()))
                    << what << " to " << to.toStdString() << ": ended with " << convert.exitCode << " "
                    << convert.errors.toStdString();
                // Removed at once so that the converted big files do not add up on disk. If
                // convert wrote nothing, this merely returns false.
                QFile::remove(out);
            }
        }
    }
    EXPECT_EQ(Outside(), before);
}

} // namespace
} // namespace tabulari
