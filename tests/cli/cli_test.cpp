// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-cli run as a program: its output, its exit status and its messages.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testpaths.h"

namespace {

// The status stays -1 when the program did not start, ran past the time limit or crashed, so it
// matches none of the exit codes the tests expect.
struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and keeps its two output streams apart, since many tests check that
// a message went to one and not the other. The wait is at most 60 seconds.
Result RunCli(const QStringList& arguments)
{
    QProcess process;
    process.start(TABULARI_CLI, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A file that cannot be opened reads as a marker text, so that it is not taken for an empty file
// in a comparison.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns from the function it stands in, which is why this one returns void; it ends
// Put alone, not the test that called it. The file is closed on return, so the bytes are on disk
// before the program is started.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kFixtures = TABULARI_FIXTURES_DIR;

// Each test gets a fresh temporary folder, removed with the fixture. When the folder cannot be
// made, the failed assertion in SetUp keeps the test body from running.
class Cli : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString In(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// Russian letters of UTF-8 source text as Windows-1251 bytes.
QByteArray Cp1251(const QByteArray& utf8)
{
    QByteArray bytes;
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char16_t u = c.unicode();
        // The letters from U+0410 to U+044F lie in one run in both codes, so a shift is enough:
        // U+0413 becomes 0x413 - 0x410 + 0xC0 = 0xC3. Any other character keeps only its low byte,
        // so texts passed here must otherwise be ASCII.
        bytes += u >= 0x410 && u <= 0x44F ? static_cast<char>(u - 0x410 + 0xC0) : static_cast<char>(u);
    }
    return bytes;
}

// A method 2 table: Город and Телефон with three rows.
QByteArray CityBytes()
{
    // The rows are chosen for the tests that share them: the first and third have the same city
    // for the duplicate search, the second has an empty phone, and the third a comma that CSV has
    // to quote.
    return Cp1251("<Поле название=\"Город\" файл=\"a.txt\" ширина=\"200\">\r\n"
                  "<Поле название=\"Телефон\" файл=\"b.txt\" ширина=\"120\">\r\n"
                  "<Запись поле000=\"Тула\" поле001=\"123-45-67\">\r\n"
                  "<Запись поле000=\"Омск\" поле001=\"\">\r\n"
                  "<Запись поле000=\"Тула\" поле001=\"1,2\">\r\n");
}

TEST_F(Cli, DumpsTheFixtureWorkbookAsTheOtherProgramExportsIt)
{
    // The sheet number counts from 0 and also picks the fixture to compare with. No storage method
    // is given for the workbook.
    for (const char* sheet : {"0", "1"}) {
        const Result result = RunCli({"dump", kFixtures + "/two-sheets.xml", "--sheet", sheet});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, Bytes(kFixtures + "/two-sheets-" + sheet + ".csv")) << "sheet " << sheet;
    }
    // Without --sheet the first worksheet is printed.
    EXPECT_EQ(RunCli({"dump", kFixtures + "/two-sheets.xml"}).out, Bytes(kFixtures + "/two-sheets-0.csv"));
}

TEST_F(Cli, DumpsAMethodTwoTableAsUtf8Csv)
{
    Put(In("cities.txt"), CityBytes());
    const Result result = RunCli({"dump", In("cities.txt"), "--method", "2"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    // The input is Windows-1251 with CR LF, the output UTF-8 with LF. Only the value with a comma
    // is quoted; the empty phone leaves nothing after its comma.
    EXPECT_EQ(result.out, QByteArray("Город,Телефон\nТула,123-45-67\nОмск,\nТула,\"1,2\"\n"));
}

TEST_F(Cli, FindsAndShowsDuplicatesAsTheEditorDoes)
{
    Put(In("cities.txt"), CityBytes());
    // One pattern for each column, and a row must match both. The first finds "Тула" although its
    // letter case differs and it is only part of the value; the second takes the phones that begin
    // with "1".
    const Result found = RunCli({"find", In("cities.txt"), "--method", "2", "тУл", "1*"});
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out, QByteArray("Город,Телефон\nТула,123-45-67\nТула,\"1,2\"\n"));

    // After "--" a pattern may look like an option.
    EXPECT_EQ(RunCli({"find", In("cities.txt"), "--method", "2", "--", "", "--"}).out,
              QByteArray("Город,Телефон\n"));

    // Columns count from 0, so this looks for equal cities. Both rows of the pair are printed, not
    // just the later one, and --folder stands before the command.
    const Result dups = RunCli({"--folder", dir_.path(), "dups", In("cities.txt"), "0", "--method", "2"});
    EXPECT_EQ(dups.status, 0) << dups.err.toStdString();
    EXPECT_EQ(dups.out, QByteArray("Город,Телефон\nТула,123-45-67\nТула,\"1,2\"\n"));
}

TEST_F(Cli, ConvertsBetweenMethodsAsAChangeOfMethodDoes)
{
    // Workbook to one file, then to column files in the folder, then back to a workbook. The workbook's
    // second sheet, formula and merged cells are dropped only when that is asked for.
    const QStringList toOne = {"convert", kFixtures + "/two-sheets.xml", In("one.txt"), "--from", "3", "--to",
                               "2"};
    // The arguments are the same as in the accepted run below except for --lossy, so that option
    // alone makes the difference.
    const Result refused = RunCli(toOne);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("1 other worksheet was not read")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("nothing written")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(In("one.txt")));
    // An assertion that ends the test, since the steps after it read one.txt.
    ASSERT_EQ(RunCli(toOne + QStringList{"--lossy"}).status, 0);
    // Every later form of the table is dumped and compared with this one text, so a loss at any
    // step of the chain shows.
    const QByteArray sheet = Bytes(kFixtures + "/two-sheets-0.csv");
    EXPECT_EQ(RunCli({"dump", In("one.txt"), "--method", "2"}).out, sheet);

    // A folder of its own for the column files, so that they can be counted apart from the main
    // files, which lie beside it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("home"));
    const QString home = In("home");
    const Result toColumns =
        RunCli({"--folder", home, "convert", In("one.txt"), In("columns.txt"), "--from", "2", "--to", "1"});
    ASSERT_EQ(toColumns.status, 0) << toColumns.err.toStdString();
    // The main file columns.txt was written outside this folder, so it is not in the count.
    EXPECT_EQ(QDir(home).entryList(QDir::Files).size(), 3);
    // The same --folder has to be given again, as the column files are found through it.
    EXPECT_EQ(RunCli({"--folder", home, "dump", In("columns.txt")}).out, sheet);

    ASSERT_EQ(
        RunCli({"--folder", home, "convert", In("columns.txt"), In("back.xml"), "--from", "1", "--to", "3"})
            .status,
        0);
    EXPECT_EQ(RunCli({"dump", In("back.xml")}).out, sheet);
    // The worksheet takes its name from the output file without the extension: back.xml gives
    // "back".
    EXPECT_TRUE(Bytes(In("back.xml")).contains("<Worksheet ss:Name=\"back\">"));
}

TEST_F(Cli, ListsTheCatalogueWithoutItsPasswords)
{
    // The first entry has a bare name and a password, the second a relative path and no password.
    // Neither database file exists, so the listing has to come from the catalogue alone.
    Put(In("Tabulari.txt"),
        Cp1251("<База_данных файл=\"Склад\" PIN=\"Qz\" способ=\"2\" сорт=\"1\">\r\n"
               "<База_данных файл=\"../Docs/a.xls\" PIN=\"\" способ=\"3\" сорт=\"-1\">\r\n"));
    const Result result = RunCli({"--folder", dir_.path(), "list"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    QDir parent(dir_.path());
    // The expected path is built from the parent folder because the program prints it resolved,
    // without the ".." of the entry.
    parent.cdUp();
    // Tab-separated fields: name, method, sort column, protection and full path. A bare name gets
    // the program folder and ".txt"; the second entry's name is its file name without folder and
    // extension.
    EXPECT_EQ(QString::fromUtf8(result.out), "Склад\t2\t1\tprotected\t" + In("Склад.txt") + "\n" +
                                                 "a\t3\t-1\topen\t" + parent.filePath("Docs/a.xls") + "\n");
    // The word "protected" may be told, but not the password itself.
    EXPECT_FALSE(result.out.contains("Qz"));
}

TEST_F(Cli, ListsAMissingCatalogueAsEmptyWithoutMakingIt)
{
    const Result result = RunCli({"--folder", dir_.path(), "list"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    // Reading must not leave an empty catalogue behind as a side effect.
    EXPECT_FALSE(QFile::exists(In("Tabulari.txt")));
    // The command takes no argument, and an extra one is a usage error, status 2, rather than
    // ignored.
    EXPECT_EQ(RunCli({"--folder", dir_.path(), "list", "x"}).status, 2);
}

// The status tells two kinds of refusal apart: 2 when the command line itself is wrong, 1 when it
// is well formed but the files or their contents do not allow it.
struct BadCase {
    const char* what;
    QStringList arguments;
    int status;
    const char* message;
};

TEST_F(Cli, RefusesBadInputWithAClearMessage)
{
    Put(In("cities.txt"), CityBytes());
    Put(In("climb.txt"), Cp1251("<Поле название=\"x\" файл=\"../up.txt\" ширина=\"1\">\r\n"));
    const QString xml = kFixtures + "/two-sheets.xml";
    const std::vector<BadCase> cases = {
        {"no command", {}, 2, "no command given"},
        {"unknown command", {"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {"missing file", {"dump", In("nothing.txt")}, 1, "nothing.txt: no such file"},
        {"a folder", {"dump", dir_.path()}, 1, "a folder, not a file"},
        {"unknown method", {"dump", In("cities.txt"), "--method", "4"}, 2, "unknown storage method \"4\""},
        {"sheet out of range", {"dump", xml, "--sheet", "2"}, 1, "no worksheet 2 (the workbook names 2)"},
        {"sheet not a number", {"dump", xml, "--sheet", "x"}, 2, "--sheet must be a number"},
        {"sheet without a workbook", {"dump", In("cities.txt"), "--sheet", "0"}, 2, "method 3"},
        {"option of another command", {"dump", xml, "--to", "2"}, 2, "dump takes no --to"},
        {"option twice", {"dump", xml, "--sheet", "0", "--sheet", "1"}, 2, "--sheet is given twice"},
        {"option without value", {"dump", xml, "--sheet"}, 2, "--sheet needs a value"},
        {"too many arguments", {"dump", xml, xml}, 2, "dump: too many arguments"},
        {"convert without --to", {"convert", xml, In("x.txt"), "--from", "3"}, 2, "convert needs --to"},
        {"column out of range",
         {"dups", In("cities.txt"), "2", "--method", "2"},
         1,
         "no column 2 (the table has 2)"},
        {"column not a number",
         {"dups", In("cities.txt"), "-1", "--method", "2"},
         2,
         "COLUMN must be a number"},
        {"more patterns than columns",
         {"find", In("cities.txt"), "--method", "2", "a", "b", "c"},
         1,
         "3 patterns for 2 columns"},
        {"missing folder", {"--folder", In("nowhere"), "dump", xml}, 1, "nowhere: no such folder"},
        {"output in a missing folder",
         {"convert", xml, In("nowhere/out.txt"), "--from", "3", "--to", "1"},
         1,
         "out.txt: no such folder"},
        {"output onto a folder",
         {"convert", xml, dir_.path(), "--from", "3", "--to", "2"},
         1,
         "a folder, not a file"},
        {"column file outside the folder",
         {"convert", In("climb.txt"), In("out.txt"), "--from", "2", "--to", "1"},
         1,
         "column file \"../up.txt\": it lies outside the program folder"},
        {"find without a pattern", {"find", In("cities.txt"), "--method", "2"}, 2, "find: too few arguments"},
    };
    for (const BadCase& test : cases) {
        const Result result = RunCli(test.arguments);
        EXPECT_EQ(result.status, test.status) << test.what;
        EXPECT_TRUE(result.out.isEmpty()) << test.what;
        EXPECT_TRUE(result.err.contains(test.message)) << test.what << ": " << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(In("nowhere")));
    EXPECT_FALSE(QFile::exists(In("out.txt")));
    EXPECT_EQ(Bytes(In("cities.txt")), CityBytes());
}

// A file that is not read whole is printed as far as it was read; standard error says what was not, and the
// status is 3 unless --lossy takes it. The same verdict for every command and storage method.
TEST_F(Cli, SaysWhatAFileNotReadWholeHeld)
{
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // There are three of them, the number the message must name.
    Put(In("picture.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Put(In("shopping.txt"), "milk\r\nbread\r\n");
    // Saved again by an editor in UTF-8 with LF: the tag names no longer match.
    Put(In("utf8.txt"),
        "<Поле название=\"Город\" файл=\"a.txt\" ширина=\"200\">\n<Запись поле000=\"Тула\">\n");
    // The added record stops inside its first value, so "Ом" is printed as a row with an empty
    // phone.
    Put(In("cut.txt"), CityBytes() + Cp1251("<Запись поле000=\"Ом"));
    // The zero byte is joined in between two converted pieces, in the middle of the second row's
    // city.
    Put(In("zero.txt"), CityBytes().replace(Cp1251("Омск"), Cp1251("Ом") + '\0' + Cp1251("ск")));
    // The printed text must match exactly, while the note need only occur somewhere on standard
    // error.
    const struct {
        QStringList arguments;
        QByteArray printed;
        const char* note;
    } cases[] = {
        // Each line read as the header of a column without a name.
        {{"dump", In("picture.png")}, ",\n", "3 zero bytes"},
        {{"dump", In("shopping.txt")},
         ",\n",
         "2 lines are no header or record line and not read (the first, line 1: \"milk\")"},
        {{"dump", In("utf8.txt"), "--method", "2"}, ",\n", "2 lines are no header or record line"},
        {{"dump", In("cut.txt"), "--method", "2"},
         "Город,Телефон\nТула,123-45-67\nОмск,\nТула,\"1,2\"\nОм,\n",
         "the last record is cut short"},
        {{"find", In("cut.txt"), "--method", "2", "Ом*"},
         "Город,Телефон\nОмск,\nОм,\n",
         "the last record is cut short"},
        // The rest of the block after the zero byte, the second Тула's row too, is not read.
        {{"dups", In("zero.txt"), "0", "--method", "2"}, "Город,Телефон\n", "1 zero byte"},
    };
    for (const auto& c : cases) {
        const Result result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 3) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, c.printed) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.note)) << result.err.toStdString();
        // With --lossy the output stays byte for byte the same and only the status changes, from 3
        // to 0.
        const Result lossy = RunCli(c.arguments + QStringList{"--lossy"});
        EXPECT_EQ(lossy.status, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(lossy.out, c.printed);
    }

    // convert writes nothing of such a file unless told to.
    const Result refused = RunCli({"convert", In("cut.txt"), In("out.xml"), "--from", "2", "--to", "3"});
    // Status 1 and not 3: dump and find still print what they read, but here the command was not
    // carried out.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("the last record is cut short")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(In("out.xml")));
}

// The program folder is "Prog" inside the test's folder: a file the guard lets through lands in the test's
// own folder. Every refused convert exits 1 and writes nothing.
TEST_F(Cli, ConvertNeverWritesOverTheCatalogueTheProgramOrAnotherDatabase)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog"));
    const QString home = In("Prog");
    // The catalogue names one database of method 1. Its main file and the column file s0.txt,
    // written below, are what the guard has to recognise as belonging to it.
    const QByteArray catalogue = Cp1251("<База_данных файл=\"Склад\" PIN=\"\" способ=\"1\" сорт=\"0\">\r\n");
    Put(home + "/Tabulari.txt", catalogue);
    Put(home + QString::fromUtf8("/Склад.txt"),
        Cp1251("<Поле название=\"Товар\" файл=\"s0.txt\" ширина=\"200\">\r\n"));
    Put(home + "/s0.txt", "stock\r\n");
    Put(home + "/tabulari-cli", "program");
    Put(In("notes.txt"), "my notes\r\n");
    // Writes a method 2 table with one column and one row. Converting it to method 1 would write
    // the column to the file named here, so that name is what each case puts to the test.
    const auto header = [&](const char* name, const char* file) {
        Put(In(name), Cp1251(QByteArray("<Поле название=\"a\" файл=\"") + file + "\" ширина=\"200\">\r\n" +
                             "<Запись поле000=\"1\">\r\n"));
    };
    // The names do not match their targets letter for letter: a leading "./" for the catalogue,
    // capitals for s0.txt. The guard must see through both. Only p0.txt clashes with nothing, so
    // the cases with plain.txt are refused for their output alone.
    header("cat.txt", "./Tabulari.txt");
    header("stock.txt", "S0.TXT");
    header("cli.txt", "tabulari-cli");
    header("wild.txt", "цены?.txt");
    header("plain.txt", "p0.txt");
    struct Case {
        const char* what;
        QStringList arguments;
        const char* message;
    };
    // The first four cases are stopped by a column file's name, the others by the output path,
    // which is also spelled in roundabout ways. The last two differ in kind: --replace is enough
    // for a file that belongs to nothing, but not for a file of another database.
    const Case cases[] = {
        {"a column file that is the catalogue",
         {"convert", In("cat.txt"), In("out.txt"), "--from", "2", "--to", "1"},
         "./Tabulari.txt: the catalogue of databases is kept in this file"},
        {"a column file of another database",
         {"convert", In("stock.txt"), In("out.txt"), "--from", "2", "--to", "1"},
         "S0.TXT: a column file of database"},
        {"a column file that is the program",
         {"convert", In("cli.txt"), In("out.txt"), "--from", "2", "--to", "1"},
         "tabulari-cli: a file of the program itself"},
        {"a column file that could not be found again",
         {"convert", In("wild.txt"), In("out.txt"), "--from", "2", "--to", "1"},
         "could not be found again"},
        {"the output is another database's main file",
         {"convert", In("plain.txt"), home + QString::fromUtf8("/../Prog/СКЛАД.txt"), "--from", "2", "--to",
          "2"},
         "the main file of database"},
        {"the output is the catalogue",
         {"convert", In("plain.txt"), home + "/./Tabulari.txt", "--from", "2", "--to", "3"},
         "the catalogue of databases is kept in this file"},
        {"the output is a file of nothing",
         {"convert", In("plain.txt"), In("notes.txt"), "--from", "2", "--to", "2"},
         "notes.txt: the file exists; --replace replaces it"},
        {"--replace is no yes to another database's file",
         {"convert", In("plain.txt"), home + QString::fromUtf8("/Склад.txt"), "--from", "2", "--to", "2",
          "--replace"},
         "the main file of database"},
    };
    for (const Case& test : cases) {
        // All cases run against the same folder, one after another, so a file changed by any of
        // them shows in the checks after the loop.
        const Result result = RunCli(QStringList{"--folder", home} + test.arguments);
        EXPECT_EQ(result.status, 1) << test.what;
        EXPECT_TRUE(result.err.contains(test.message)) << test.what << ": " << result.err.toStdString();
    }
    EXPECT_EQ(Bytes(home + "/Tabulari.txt"), catalogue);
    EXPECT_EQ(Bytes(home + "/s0.txt"), "stock\r\n");
    EXPECT_EQ(Bytes(home + "/tabulari-cli"), "program");
    EXPECT_EQ(Bytes(In("notes.txt")), "my notes\r\n");
    EXPECT_FALSE(QFile::exists(In("out.txt")));
    // The listing is compared whole, so a stray column file such as p0.txt would be noticed as
    // well as a missing one. It is sorted by name to make the order certain.
    EXPECT_EQ(QDir(home).entryList(QDir::Files, QDir::Name),
              (QStringList{"Tabulari.txt", "s0.txt", "tabulari-cli", QString::fromUtf8("Склад.txt")}));

    // The input is converted in place only when asked to replace it; an existing output the same way.
    const QStringList inPlace = {"--folder", home,   "convert", In("plain.txt"), In("plain.txt"), "--from",
                                 "2",        "--to", "1"};
    const QByteArray plain = Bytes(In("plain.txt"));
    const Result notAsked = RunCli(inPlace);
    EXPECT_EQ(notAsked.status, 1);
    EXPECT_TRUE(notAsked.err.contains("the output is the input file; --replace replaces it"))
        << notAsked.err.toStdString();
    EXPECT_EQ(Bytes(In("plain.txt")), plain);
    EXPECT_EQ(RunCli(inPlace + QStringList{"--replace"}).status, 0);
    // The column's single value now stands in its own file in the program folder, one line for one
    // row.
    EXPECT_EQ(Bytes(home + "/p0.txt"), "1\r\n");
    // plain.txt was turned into a method 1 table just above, so it is now read with --from 1, and
    // its values come from p0.txt in the folder.
    EXPECT_EQ(RunCli({"--folder", home, "convert", In("plain.txt"), In("notes.txt"), "--from", "1", "--to",
                      "2", "--replace"})
                  .status,
              0);
    // The value made the way through the column file and back into a record.
    EXPECT_TRUE(Bytes(In("notes.txt")).contains("=\"1\">")) << Bytes(In("notes.txt")).toStdString();
}

// Column files that are there already, another table's or the user's, are replaced only as an existing OUT
// is: with --replace; one of a database in the catalogue never. Each refused convert writes nothing.
TEST_F(Cli, ConvertReplacesAnExistingColumnFileOnlyWhenAsked)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog/sub"));
    const QString home = In("Prog");
    Put(home + "/Tabulari.txt", Cp1251("<База_данных файл=\"Склад\" PIN=\"\" способ=\"1\" сорт=\"0\">\r\n"));
    Put(home + QString::fromUtf8("/Склад.txt"),
        Cp1251("<Поле название=\"Товар\" файл=\"s0.txt\" ширина=\"200\">\r\n"));
    Put(home + "/s0.txt", "stock\r\n");
    Put(home + "/notes_col0.txt", "my notes\r\n");
    Put(home + "/sub/c0.txt", "kept\r\n");
    const auto table = [&](const char* name, const char* file, const char* cell) {
        Put(In(name), Cp1251(QByteArray("<Поле название=\"a\" файл=\"") + file + "\" ширина=\"200\">\r\n" +
                             "<Запись поле000=\"" + cell + "\">\r\n"));
    };
    table("a.txt", "ccol0.txt", "from a");
    table("b.txt", "ccol0.txt", "from b");
    table("notes.txt", "notes_col0.txt", "n");
    table("sub.txt", "sub\\c0.txt", "s");
    table("stock.txt", "s0.txt", "x");
    const auto convert = [&](const char* in, const char* out, const QStringList& more = {}) {
        return RunCli(QStringList{"--folder", home, "convert", In(in), In(out), "--from", "2", "--to", "1"} +
                      more);
    };
    ASSERT_EQ(convert("a.txt", "ta.txt").status, 0);
    ASSERT_EQ(Bytes(home + "/ccol0.txt"), "from a\r\n");

    const struct {
        const char* in;
        const char* out;
        QStringList more;
        QString message;
    } cases[] = {
        {"b.txt", "tb.txt", {}, home + "/ccol0.txt: the column file exists; --replace replaces it"},
        {"notes.txt", "tn.txt", {}, home + "/notes_col0.txt: the column file exists"},
        // Named by the path it is opened at.
        {"sub.txt", "ts.txt", {}, home + "/sub/c0.txt: the column file exists"},
        {"stock.txt", "tt.txt", {"--replace"}, "s0.txt: a column file of database"},
    };
    for (const auto& c : cases) {
        const Result result = convert(c.in, c.out, c.more);
        EXPECT_EQ(result.status, 1) << c.in;
        EXPECT_TRUE(result.err.contains(c.message.toUtf8())) << c.in << ": " << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(In(c.out))) << c.in;
    }
    EXPECT_EQ(Bytes(home + "/ccol0.txt"), "from a\r\n");
    EXPECT_EQ(Bytes(home + "/notes_col0.txt"), "my notes\r\n");
    EXPECT_EQ(Bytes(home + "/sub/c0.txt"), "kept\r\n");
    EXPECT_EQ(Bytes(home + "/s0.txt"), "stock\r\n");
    EXPECT_EQ(RunCli({"--folder", home, "dump", In("ta.txt")}).out, "a\nfrom a\n");

    const Result replaced = convert("b.txt", "tb.txt", {"--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
    EXPECT_EQ(Bytes(home + "/ccol0.txt"), "from b\r\n");
}

// A write gives OUT a file of its own: an OUT with other names (hard links) is written only when asked, and
// its other names keep the old table.
TEST_F(Cli, ConvertSplitsAHardLinkedOutputOnlyWhenAsked)
{
    Put(In("cities.txt"), CityBytes());
    Put(In("out.txt"), "old\r\n");
    ASSERT_EQ(
        ::link(QFile::encodeName(In("out.txt")).constData(), QFile::encodeName(In("other.txt")).constData()),
        0);
    const QStringList arguments = {"convert", In("cities.txt"), In("out.txt"), "--from",
                                   "2",       "--to",           "2",           "--replace"};
    const Result refused = RunCli(arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QFile::encodeName(In("out.txt")) +
                                     ": the file has 1 other name(s) (hard links), which would keep the old "
                                     "table; --split-link"))
        << refused.err.toStdString();
    EXPECT_EQ(Bytes(In("out.txt")), "old\r\n");

    const Result split = RunCli(arguments + QStringList{"--split-link"});
    EXPECT_EQ(split.status, 0) << split.err.toStdString();
    EXPECT_EQ(Bytes(In("out.txt")), CityBytes());
    EXPECT_EQ(Bytes(In("other.txt")), "old\r\n");
}

// A catalogue written on Windows names its files with "\\": list shows the paths they are opened at.
TEST_F(Cli, ListsThePathsAsTheyAreOpened)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
    Put(In("ro/ro2.txt"), "");
    Put(In("Prog/Tabulari.txt"),
        Cp1251("<База_данных файл=\"..\\ro\\ro2.txt\" PIN=\"\" способ=\"2\" сорт=\"0\">\r\n"
               "<База_данных файл=\".\\sub\\..\\t.txt\" PIN=\"\" способ=\"1\" сорт=\"0\">\r\n"));
    const Result result = RunCli({"--folder", In("Prog"), "list"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out),
              "ro2\t2\t0\topen\t" + In("ro/ro2.txt") + "\n" + "t\t1\t0\topen\t" + In("Prog/t.txt") + "\n");
    // The catalogue keeps its values as they were.
    EXPECT_TRUE(Bytes(In("Prog/Tabulari.txt")).contains("..\\ro\\ro2.txt"));
}

// A file that could not be written is named, and why beneath it.
TEST_F(Cli, AFileThatCouldNotBeWrittenIsNamedWithItsReason)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog"));
    // A folder stands where the column file "taken" has to go, so the write fails whatever rights
    // the user has.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Prog/taken"));
    Put(In("in.txt"), Cp1251("<Поле название=\"a\" файл=\"taken\" ширина=\"200\">\r\n"
                             "<Запись поле000=\"1\">\r\n"));
    const Result result =
        RunCli({"--folder", In("Prog"), "convert", In("in.txt"), In("out.txt"), "--from", "2", "--to", "1"});
    EXPECT_EQ(result.status, 1);
    // The layout is part of the check: the path is indented by two spaces and its reason by four.
    // The path is encoded as a file name, the form in which the program prints it.
    EXPECT_TRUE(result.err.contains("could not write:\n  " + QFile::encodeName(In("Prog/taken")) +
                                    "\n    a folder, not a file\n"))
        << result.err.toStdString();
}

// A method 1 table whose write a crash cut short while its files were being put in place: the main file is
// new, its column file not yet. The command finishes the write before it reads the table.
TEST_F(Cli, FinishesAWriteCutShortBeforeReadingTheFolder)
{
    // The leftover files of one write share this mark between the target's name and the ending.
    const QString mark = ".tabulari-00000000075bcd15";
    const QByteArray newHeader = Cp1251("<Поле название=\"Города\" файл=\"a.txt\" ширина=\"90\">\r\n");
    // The main file has been replaced already: it holds the new header, its former bytes are in
    // the .old file, and no .new file is left for it.
    Put(In("t.txt"), newHeader);
    Put(In("t.txt") + mark + ".old", Cp1251("<Поле название=\"Город\" файл=\"a.txt\" ширина=\"200\">\r\n"));
    // The column file is still to be replaced: it has its old single row, and the two new rows
    // wait in the .new file.
    Put(In("a.txt"), Cp1251("Тула\r\n"));
    Put(In("a.txt") + mark + ".new", Cp1251("Омск\r\nТула\r\n"));
    // After a heading the record has three lines for each target: its path, that of its new file
    // and that of its old one. Both are named even where no such file is there at this point.
    QByteArray record = "Tabulari: files replaced together\n";
    for (const QString& target : {In("t.txt"), In("a.txt")})
        record += QFile::encodeName(target) + "\n" + QFile::encodeName(target + mark + ".new") + "\n" +
                  QFile::encodeName(target + mark + ".old") + "\n";
    Put(In("Tabulari.txt.replacing"), record + "end\n");

    const Result dump = RunCli({"--folder", dir_.path(), "dump", In("t.txt")});
    EXPECT_EQ(dump.status, 0) << dump.err.toStdString();
    // The new column name and both new rows appear together. Without the finished write the new
    // header would stand over the old single row.
    EXPECT_EQ(dump.out, "Города\nОмск\nТула\n");
    // The .old and .new files and the record must all be gone, leaving the table's two files.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), (QStringList{"a.txt", "t.txt"}));
    EXPECT_EQ(Bytes(In("t.txt")), newHeader);
}

// A pipe at any name the tool reads is told and the tool ends, never waits: the records of a write cut short
// (named, with the command that sets one aside), the catalogue, a table's main file and a column file.
TEST_F(Cli, APipeWhereAFileShouldBeIsToldNotWaitedOn)
{
    Put(In("t.txt"), Cp1251("<Поле название=\"Город\" файл=\"a.txt\">\r\n"));
    Put(In("a.txt"), Cp1251("Тула\r\n"));
    const auto pipe = [&](const QString& name) {
        QFile::remove(In(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(In(name)).constData(), 0600), 0);
    };
    for (const char* record : {"Tabulari.txt.writing", "Tabulari.txt.replacing", "Tabulari.txt.undoing"}) {
        pipe(record);
        for (const QStringList& command : {QStringList{"list"}, QStringList{"dump", In("t.txt")}}) {
            const Result result = RunCli(QStringList{"--folder", dir_.path()} + command);
            EXPECT_EQ(result.status, 1) << record;
            EXPECT_TRUE(result.err.contains(In(record).toUtf8() + ": damaged record") &&
                        result.err.contains("mv -- '" + In(record).toUtf8() + "'"))
                << result.err.toStdString();
        }
        ASSERT_TRUE(QFile::remove(In(record)));
    }
    struct Case {
        const char* name;
        QStringList command;
        QByteArray told;
    };
    const Case cases[] = {
        {"Tabulari.txt", {"list"}, In("Tabulari.txt").toUtf8() + ": a pipe, not a file"},
        {"t.txt", {"dump", In("t.txt"), "--method", "1"}, In("t.txt").toUtf8() + ": a pipe, not a file"},
        {"a.txt",
         {"dump", In("t.txt"), "--method", "1"},
         "column file could not be read (the first: " + In("a.txt").toUtf8()},
    };
    for (const Case& test : cases) {
        Put(In("t.txt"), Cp1251("<Поле название=\"Город\" файл=\"a.txt\">\r\n"));
        Put(In("a.txt"), Cp1251("Тула\r\n"));
        pipe(test.name);
        const Result result = RunCli(QStringList{"--folder", dir_.path()} + test.command);
        EXPECT_NE(result.status, 0) << test.name << ": " << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(test.told)) << test.name << ": " << result.err.toStdString();
        ASSERT_TRUE(QFile::remove(In(test.name)));
    }
}

// A control character (possible in a table of tag lines) is none that XML holds: a conversion to a workbook
// refuses it unless --lossy, which writes it as "?"; the workbook written is one every XML reader reads.
TEST_F(Cli, AWorkbookIsNotWrittenWithCharactersXmlCannotHold)
{
    Put(In("bell.txt"), Cp1251("<Поле название=\"a\" файл=\"a.txt\" ширина=\"20\">\r\n"
                               "<Запись поле000=\"ding\x07"
                               "dong\x1F\ttab\">\r\n"));
    const QStringList convert = {"convert", In("bell.txt"), In("bell.xml"), "--from", "2", "--to", "3"};
    const Result refused = RunCli(convert);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("2 control characters that XML cannot hold written as \"?\""))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(In("bell.xml")));
    const Result lossy = RunCli(convert + QStringList{"--lossy"});
    EXPECT_EQ(lossy.status, 0) << lossy.err.toStdString();
    const Result dump = RunCli({"dump", In("bell.xml")});
    EXPECT_EQ(dump.status, 0) << dump.err.toStdString();
    EXPECT_EQ(dump.out, QByteArray("#1\nding?dong?\ttab\n"));
}

// Workbooks from other programs: a character that Windows-1251 cannot hold prints as "?" and is counted on
// standard error, and a conversion refuses it unless --lossy; worksheets left unread are told; a sheet too
// large to read is refused whole.
TEST_F(Cli, TellsWhatAWorkbookFromElsewhereDoesNotKeep)
{
    const QString scripts = kFixtures + "/other-scripts.xml";
    const Result dump = RunCli({"dump", scripts});
    // Replaced characters do not change the status of a dump; they are only counted on standard
    // error.
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, Bytes(kFixtures + "/other-scripts.csv"));
    EXPECT_TRUE(
        dump.err.contains("other-scripts.xml: 14 characters that Windows-1251 cannot hold read as \"?\""))
        << dump.err.toStdString();

    const Result refused = RunCli({"convert", scripts, In("out.txt"), "--from", "3", "--to", "2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("14 characters") && refused.err.contains("nothing written"))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(In("out.txt")));
    const Result lossy = RunCli({"convert", scripts, In("out.txt"), "--from", "3", "--to", "2", "--lossy"});
    EXPECT_EQ(lossy.status, 0) << lossy.err.toStdString();
    // The loss happened once, in the conversion: out.txt already holds the "?" characters as
    // ordinary text, so reading it again gives the same output and no message.
    const Result converted = RunCli({"dump", In("out.txt"), "--method", "2"});
    EXPECT_EQ(converted.out, dump.out);
    EXPECT_TRUE(converted.err.isEmpty());
    // dump accepts --lossy too, even where its status is 0 without it.
    EXPECT_EQ(RunCli({"dump", scripts, "--lossy"}).status, 0);

    // Rich text reads as its text, "<" and ">" elsewhere as written.
    const Result rich = RunCli({"dump", kFixtures + "/rich-text.xml"});
    EXPECT_EQ(rich.status, 0) << rich.err.toStdString();
    EXPECT_EQ(rich.out, Bytes(kFixtures + "/rich-text.csv"));

    // An unread worksheet is told in both directions: dump reads the second sheet and leaves the
    // first, convert reads the first and leaves the second. --lossy permits the conversion but
    // does not silence the message.
    for (const QStringList& arguments :
         {QStringList{"dump", kFixtures + "/two-sheets.xml", "--sheet", "1"},
          QStringList{"convert", kFixtures + "/two-sheets.xml", In("sheet.txt"), "--from", "3", "--to", "2",
                      "--lossy"}}) {
        const Result result = RunCli(arguments);
        EXPECT_EQ(result.status, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("two-sheets.xml: 1 other worksheet was not read"))
            << result.err.toStdString();
    }

    QByteArray rows;
    // Only the first row has a cell in column 16384, so the file stays small while the table would
    // need 3000 x 16384 = 49,152,000 cells. The refusal has to come from the sheet's extent, not
    // from the size of the file.
    for (int r = 1; r <= 3000; ++r)
        rows += "<Row><Cell><Data>" + QByteArray::number(r) + "</Data></Cell>" +
                (r == 1 ? "<Cell ss:Index=\"16384\"><Data>XFD</Data></Cell>" : "") + "</Row>";
    Put(In("big.xml"),
        "<Workbook><Worksheet ss:Name=\"s\"><Table>" + rows + "</Table></Worksheet></Workbook>");
    // --lossy does not help here: it accepts a known loss, but this sheet is not read at all.
    for (const QStringList& arguments :
         {QStringList{"dump", In("big.xml")},
          QStringList{"convert", In("big.xml"), In("big.txt"), "--from", "3", "--to", "2", "--lossy"}}) {
        const Result result = RunCli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(
            result.err.contains("big.xml: the worksheet is too large to read: 3000 rows by 16384 columns"))
            << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(In("big.txt")));
}

TEST_F(Cli, HelpAndVersionGoToStandardOutput)
{
    for (const char* word : {"--help", "-h", "help"}) {
        const Result result = RunCli({word});
        EXPECT_EQ(result.status, 0) << word;
        EXPECT_TRUE(result.out.contains("tabulari-cli [--folder DIR] dump FILE")) << word;
        EXPECT_EQ(result.err, "") << word;
    }
    const Result version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tabulari-cli " TABULARI_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(RunCli({"--version", "list"}).status, 2) << "--version takes nothing after it";

    // --folder belongs to every command line, this one too.
    const Result inFolder = RunCli({"--folder", dir_.path(), "--help"});
    EXPECT_EQ(inFolder.status, 0) << inFolder.err.toStdString();
    EXPECT_TRUE(inFolder.out.contains("tabulari-cli [--folder DIR] dump FILE"));
    EXPECT_EQ(RunCli({"--folder", dir_.path(), "--version"}).out, "tabulari-cli " TABULARI_VERSION "\n");
}

// Help or version that cannot be written is no success.
TEST_F(Cli, HelpAndVersionIntoAFullDeviceFail)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"--version"}, QStringList{"--folder", dir_.path(), "--help"}}) {
        QProcess process;
        process.setStandardOutputFile("/dev/full");
        process.start(TABULARI_CLI, arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains("the output could not be written"))
            << arguments.join(' ').toStdString();
    }
}

const QString kCsv = kFixtures + "/csv";

// CSV files as LibreOffice saves them (UTF-8 comma, Windows-1251 semicolon, TAB) and in the other encodings:
// each found from the file itself and read into the same table; standard error says how it was read.
TEST_F(Cli, ReadsCsvFilesInTheirOwnEncodingAndSeparator)
{
    const struct {
        const char* file;
        const char* expected;
        const char* how;
    } cases[] = {
        {"comma-utf8.csv", "sample-dump.csv",
         "read as UTF-8, separator \",\", column names from the first row"},
        {"semicolon-1251.csv", "sample-dump.csv", "read as Windows-1251, separator \";\""},
        {"tab-utf8.csv", "sample-dump.csv", "read as UTF-8, separator TAB"},
        {"utf8-bom.csv", "ru-dump.csv", "read as UTF-8, separator \";\""},
        {"koi8r-semicolon.csv", "ru-dump.csv", "read as KOI8-R"},
        {"cp866-semicolon.csv", "ru-dump.csv", "read as CP866"},
        {"utf16le-bom.csv", "ru-dump.csv", "read as UTF-16LE"},
    };
    for (const auto& c : cases) {
        const Result result = RunCli({"dump", kCsv + "/" + c.file, "--method", "csv"});
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err.toStdString();
        EXPECT_EQ(result.out, Bytes(kCsv + "/" + c.expected)) << c.file;
        EXPECT_TRUE(result.err.contains(c.how)) << result.err.toStdString();
    }
    // The line break inside a cell is told: it reads as a space.
    EXPECT_TRUE(RunCli({"dump", kCsv + "/comma-utf8.csv", "--method", "csv"})
                    .err.contains("1 line break inside a cell read as a blank"));
}

TEST_F(Cli, ReadsCsvAsTheOptionsSay)
{
    Put(In("plain.csv"), "1;2,5\n3;4,5\n");
    const struct {
        QStringList options;
        QByteArray printed;
    } cases[] = {
        {{}, "#1,#2\n1,\"2,5\"\n3,\"4,5\"\n"},
        {{"--separator", ","}, "#1,#2\n1;2,5\n3;4,5\n"},
        {{"--separator", "semicolon"}, "#1,#2\n1,\"2,5\"\n3,\"4,5\"\n"},
        {{"--separator", ";", "--no-header"}, "#1,#2\n1,\"2,5\"\n3,\"4,5\"\n"},
        // One field, not a number: a column name.
        {{"--separator", "tab"}, "\"1;2,5\"\n\"3;4,5\"\n"},
    };
    for (const auto& c : cases) {
        const Result result = RunCli(QStringList{"dump", In("plain.csv"), "--method", "csv"} + c.options);
        EXPECT_EQ(result.status, 0) << c.options.join(' ').toStdString() << result.err.toStdString();
        EXPECT_EQ(result.out, c.printed) << c.options.join(' ').toStdString();
    }
    Put(In("names.csv"), Cp1251("Город,Улица\nТула,Мира\n"));
    EXPECT_EQ(RunCli({"dump", In("names.csv"), "--method", "csv"}).out, "Город,Улица\nТула,Мира\n");
    EXPECT_EQ(RunCli({"dump", In("names.csv"), "--method", "csv", "--no-header"}).out,
              "#1,#2\nГород,Улица\nТула,Мира\n");
    // Read as KOI8-R, the Windows-1251 letters are other letters: what the user asked for.
    EXPECT_EQ(RunCli({"dump", In("names.csv"), "--method", "csv", "--encoding", "koi8-r"}).out,
              "цНПНД,сКХЖЮ\nрСКЮ,лХПЮ\n");
    EXPECT_EQ(RunCli({"find", In("names.csv"), "--method", "csv", "т*"}).out, "Город,Улица\nТула,Мира\n");
    EXPECT_EQ(RunCli({"dups", In("names.csv"), "1", "--method", "csv"}).out, "Город,Улица\n");
}

// What a CSV file holds that the table would not keep as it is: printed as read, with status 3 where the
// file was not read whole, and a conversion writes nothing of it unless --lossy.
TEST_F(Cli, TellsWhatACsvFileHeldThatTheTableDoesNot)
{
    Put(In("cut.csv"), "a,b\n1,\"open\n");
    Put(In("zero.csv"), QByteArray("a,b\n1\0x,2\n", 10));
    Put(In("break.csv"), "a,b\n\"1\r\n2\",3\n");
    Put(In("longer.csv"), "a,b\n1,2,3\n");
    Put(In("other.csv"), "a\n\xE4\xB8\xAD\n");
    const struct {
        const char* file;
        int dumpStatus;
        int convertStatus;
        const char* note;
    } cases[] = {
        {"cut.csv", 3, 1, "the file ends inside a quoted field"},
        {"zero.csv", 3, 1, "1 zero character dropped"},
        {"break.csv", 0, 1, "1 line break inside a cell read as a blank"},
        {"other.csv", 0, 1, "1 character that Windows-1251 cannot hold read as \"?\""},
        // Nothing is lost: the columns are added, and said so.
        {"longer.csv", 0, 0, "1 row has more fields than the first row and added columns (the first, row 2)"},
    };
    for (const auto& c : cases) {
        const Result dump = RunCli({"dump", In(c.file), "--method", "csv"});
        EXPECT_EQ(dump.status, c.dumpStatus) << c.file;
        EXPECT_TRUE(dump.err.contains(c.note)) << c.file << ": " << dump.err.toStdString();
        EXPECT_EQ(RunCli({"dump", In(c.file), "--method", "csv", "--lossy"}).status, 0) << c.file;

        const QString out = In(QString(c.file) + ".txt");
        const Result convert = RunCli({"convert", In(c.file), out, "--from", "csv", "--to", "2"});
        EXPECT_EQ(convert.status, c.convertStatus) << c.file << ": " << convert.err.toStdString();
        EXPECT_TRUE(convert.err.contains(c.note)) << c.file << ": " << convert.err.toStdString();
        EXPECT_EQ(QFile::exists(out), c.convertStatus == 0) << c.file;
        const Result lossy =
            RunCli({"convert", In(c.file), out, "--from", "csv", "--to", "2", "--lossy", "--replace"});
        EXPECT_EQ(lossy.status, 0) << c.file << ": " << lossy.err.toStdString();
        EXPECT_EQ(RunCli({"dump", out, "--method", "2"}).out, dump.out) << c.file;
    }
}

// convert --to csv writes what dump prints; read back with --from csv it gives the same table, in every
// storage method.
TEST_F(Cli, ConvertsToCsvAndBack)
{
    const QString csv = kCsv + "/utf8-bom.csv";
    const QByteArray named = Bytes(kCsv + "/ru-dump.csv");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("home"));
    const QString home = In("home");
    for (const char* method : {"1", "2", "3"}) {
        // A workbook keeps no column names: its columns are numbered.
        const QByteArray table = method == QString("3") ? "#1,#2,#3" + named.mid(named.indexOf('\n')) : named;
        const QString stored = In(QString("home/t") + method + (method == QString("3") ? ".xml" : ".txt"));
        const Result in = RunCli({"--folder", home, "convert", csv, stored, "--from", "csv", "--to", method});
        ASSERT_EQ(in.status, 0) << method << ": " << in.err.toStdString();
        EXPECT_EQ(RunCli({"--folder", home, "dump", stored, "--method", method}).out, table) << method;

        const QString back = In(QString("back") + method + ".csv");
        const Result out =
            RunCli({"--folder", home, "convert", stored, back, "--from", method, "--to", "csv"});
        ASSERT_EQ(out.status, 0) << method << ": " << out.err.toStdString();
        EXPECT_EQ(Bytes(back), table) << method;
        const Result again = RunCli({"dump", back, "--method", "csv"});
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, table) << method;
    }
    // An output that is there is replaced only when asked.
    const QString back = In("back2.csv");
    Put(back, "old");
    const Result kept = RunCli({"convert", csv, back, "--from", "csv", "--to", "csv"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_TRUE(kept.err.contains("the file exists; --replace replaces it")) << kept.err.toStdString();
    EXPECT_EQ(Bytes(back), "old");
    EXPECT_EQ(RunCli({"convert", csv, back, "--from", "csv", "--to", "csv", "--replace"}).status, 0);
    EXPECT_EQ(Bytes(back), named);
    // Never over the catalogue.
    Put(In("home/Tabulari.txt"), "");
    const Result catalogue = RunCli({"--folder", home, "convert", csv, In("home/Tabulari.txt"), "--from",
                                     "csv", "--to", "csv", "--replace"});
    EXPECT_EQ(catalogue.status, 1);
    EXPECT_EQ(Bytes(In("home/Tabulari.txt")), "");
}

TEST_F(Cli, RefusesCsvOptionsThatMakeNoSense)
{
    Put(In("a.csv"), "a,b\n");
    Put(In("cities.txt"), CityBytes());
    const QStringList lines[] = {
        {"dump", In("a.csv"), "--method", "csv", "--encoding", "latin1"},
        {"dump", In("a.csv"), "--method", "csv", "--separator", "\""},
        {"dump", In("a.csv"), "--method", "csv", "--separator", "ab"},
        {"dump", In("a.csv"), "--method", "csv", "--separator", "中"},
        {"dump", In("a.csv"), "--method", "csv", "--sheet", "0"},
        {"dump", In("cities.txt"), "--method", "2", "--encoding", "utf-8"},
        {"dump", In("cities.txt"), "--method", "2", "--no-header"},
        {"convert", In("a.csv"), In("b.txt"), "--from", "csv", "--to", "4"},
        {"list", "--separator", ";"},
    };
    for (const QStringList& line : lines) {
        const Result result = RunCli(line);
        EXPECT_EQ(result.status, 2) << line.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << line.join(' ').toStdString();
    }
    Put(In("wide.csv"), QByteArray(999, ',') + '\n' + QByteArray(20000, '\n'));
    const Result wide = RunCli({"dump", In("wide.csv"), "--method", "csv"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_TRUE(wide.err.contains("the table is too large to read")) << wide.err.toStdString();
    EXPECT_TRUE(wide.out.isEmpty());
    const Result missing = RunCli({"dump", In("missing.csv"), "--method", "csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("missing.csv")) << missing.err.toStdString();
}

// The desktop program answers --version without a display: it never gets as far as one.
TEST(Program, PrintsItsVersionWithoutADisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The xcb platform needs an X display, and both display variables are taken away below.
    // Creating the application object would then end the program with an error, so a normal exit
    // shows that the version was printed before that.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(TABULARI_PROGRAM, {"--version"});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Checked apart from the exit code, which has no meaning after a crash; a Qt program that
    // finds no display aborts.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), "tabulari " TABULARI_VERSION "\n");
}

} // namespace
