// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/tableconversion.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/storage/tablefile.h"
#include "core/text/cp1251.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "testing/utf8text.h"

namespace tabulari {
namespace {

// Runs ConvertTable and UndoConversion on real files in a temporary folder and compares the bytes
// left on disk. A test puts a main file in place, or leaves it out, converts it from one storage
// method to another, then checks how that ended and what the files hold; after a success it also
// undoes the conversion. The tests work through the fixture's table, open database and guard, with
// the program folder pointed at the temporary one. Expected contents are joined from lines, each
// closed by CR LF.
std::string Joined(const TextList& lines)
{
    std::string bytes;
    for (const Text& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

class TableConversion : public ::testing::Test
{
protected:
    TableConversion()
    {
        SetProgramFolder(folder_);
        database_.tablePath = In("Склад.txt");
    }
    // The program folder is set outside the fixture and would outlast it, so it is cleared before
    // dir_ deletes the folder it names.
    ~TableConversion() override { SetProgramFolder(""); }

    Text In(const char* utf8) const { return folder_ + "/" + U(utf8); }
    static void Put(const Text& path, const std::string& bytes)
    {
        QFile file(ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string Bytes(const Text& path)
    {
        QFile file(ToQString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
    // The database's main file converted with no answer given yet.
    Conversion Convert(StorageMethod from, StorageMethod to, const Text& sheetName = {})
    {
        database_.method = from;
        return ConvertTable(
            table_, {.database = database_, .newMethod = to, .sheetName = sheetName, .guard = guard_});
    }

    // The order of these members matters: folder_ is taken from dir_ and guard_ from folder_, so
    // each must be built after the one it uses.
    QTemporaryDir dir_;
    Text folder_ = FromQString(dir_.path());
    Table table_;
    OpenDatabase database_;
    WriteGuard guard_{folder_, {}, -1};
};

// One column with one record inside the main file. The header already names c0.txt, which is where
// a conversion to column files puts the cell.
const std::string Method2 = Joined({HeaderLine(U("Город"), "c0.txt", "200"), U("<Запись поле000=\"Тула\">")});

TEST_F(TableConversion, WritesTheNewMethodInPlaceAndCanBeUndone)
{
    Put(database_.tablePath, Method2);
    const Conversion conversion = Convert(StorageMethod::TagLines, StorageMethod::ColumnFiles, U("Склад"));
    ASSERT_EQ(conversion.ending, Conversion::Ending::Done);
    EXPECT_EQ(Bytes(database_.tablePath), Joined({HeaderLine(U("Город"), "c0.txt", "200")}));
    EXPECT_EQ(Bytes(In("c0.txt")), Joined({U("Тула")}));
    EXPECT_EQ(database_.method, StorageMethod::ColumnFiles);
    EXPECT_EQ(database_.tableLines, (TextList{HeaderLine(U("Город"), "c0.txt", "200")}));

    EXPECT_TRUE(UndoConversion(conversion, database_));
    EXPECT_EQ(Bytes(database_.tablePath), Method2);
    EXPECT_EQ(Files(), QStringList{QString::fromUtf8("Склад.txt")});
}

// One bar shows a conversion: what it hears of loading, reading and writing only grows, from the start of the
// work to its end, whichever method it goes from and to.
TEST_F(TableConversion, ItsReportsOnlyGrowFromLoadingThroughWriting)
{
    Table big;
    GrowColumns(big, 2);
    GrowRows(big, 3 * kRowsPerReport);
    for (int row = 0; row < big.rowCount; ++row) {
        big.cells[0][row] = U("Город ") + std::to_string(row);
        big.cells[1][row] = std::to_string(row * 7);
    }
    const std::pair<StorageMethod, StorageMethod> cases[] = {
        {StorageMethod::TagLines, StorageMethod::Workbook},
        {StorageMethod::Workbook, StorageMethod::TagLines},
        {StorageMethod::TagLines, StorageMethod::ColumnFiles},
    };
    for (const auto& [from, to] : cases) {
        ASSERT_TRUE(SaveLines(TableFileLines(big, from, "t", "sheet"), database_.tablePath));
        std::vector<double> heard;
        const WorkProgress progress = [&](std::int64_t done, std::int64_t whole) {
            heard.push_back(static_cast<double>(done) / static_cast<double>(whole));
            return true;
        };
        database_.method = from;
        const Conversion conversion = ConvertTable(table_, {.database = database_,
                                                            .newMethod = to,
                                                            .sheetName = "sheet",
                                                            .guard = guard_,
                                                            .progress = progress});
        ASSERT_EQ(conversion.ending, Conversion::Ending::Done) << MethodText(from) << MethodText(to);
        ASSERT_FALSE(heard.empty());
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()))
            << MethodText(from) << " to " << MethodText(to);
        EXPECT_LE(heard.back(), 1.0);
    }
}

TEST_F(TableConversion, KeepsColumnFilesThatWereThereBeforeWhenUndone)
{
    Put(database_.tablePath, Method2);
    Put(In("c0.txt"), "old column\r\n");
    database_.method = StorageMethod::TagLines;
    const Conversion conversion = ConvertTable(table_, {.database = database_,
                                                        .newMethod = StorageMethod::ColumnFiles,
                                                        .guard = guard_,
                                                        .filesThereReplaced = true});
    ASSERT_EQ(conversion.ending, Conversion::Ending::Done);
    EXPECT_TRUE(conversion.createdFiles.empty());
    EXPECT_TRUE(UndoConversion(conversion, database_));
    EXPECT_TRUE(QFile::exists(ToQString(In("c0.txt"))));
}

TEST_F(TableConversion, AnUndoThatCannotRemoveAFileItMadeSaysWhichStayed)
{
    Put(database_.tablePath, Method2);
    const Conversion conversion = Convert(StorageMethod::TagLines, StorageMethod::ColumnFiles);
    ASSERT_EQ(conversion.ending, Conversion::Ending::Done);
    // Something else took the made column file's place meanwhile.
    ASSERT_TRUE(QFile::remove(ToQString(In("c0.txt"))));
    ASSERT_TRUE(QDir().mkdir(ToQString(In("c0.txt"))));
    const Outcome undone = UndoConversion(conversion, database_);
    EXPECT_FALSE(undone);
    EXPECT_EQ(undone.Problem(), FileProblem::Folder);
    EXPECT_NE(undone.Reason().find("c0.txt"), std::string::npos) << undone.Reason();
    EXPECT_EQ(Bytes(database_.tablePath), Method2);
}

TEST_F(TableConversion, AMissingMainFileBecomesAnEmptyTableThatUndoRemoves)
{
    const Conversion conversion = Convert(StorageMethod::ColumnFiles, StorageMethod::Workbook, U("Склад"));
    ASSERT_EQ(conversion.ending, Conversion::Ending::Done);
    EXPECT_FALSE(conversion.mainFileFound);
    TextList lines;
    ASSERT_TRUE(LoadLines(lines, database_.tablePath));
    EXPECT_EQ(WorksheetNames(lines), TextList{U("Склад")});
    EXPECT_TRUE(UndoConversion(conversion, database_));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(TableConversion, AColumnFileNamedOutsideTheProgramFolderStopsItBeforeAnythingIsWritten)
{
    const std::string table = Joined({HeaderLine("a", "a.txt", "50"), HeaderLine("b", "../b.txt", "50"),
                                      U("<Запись поле000=\"1\" поле001=\"2\">")});
    Put(database_.tablePath, table);
    const Conversion conversion = Convert(StorageMethod::TagLines, StorageMethod::ColumnFiles);
    EXPECT_EQ(conversion.ending, Conversion::Ending::Refused);
    EXPECT_EQ(conversion.refusal.refusal, WriteRefusal::OutsideFolder);
    EXPECT_EQ(conversion.file, "../b.txt");
    EXPECT_EQ(Bytes(database_.tablePath), table);
    EXPECT_EQ(Files(), QStringList{QString::fromUtf8("Склад.txt")});
    EXPECT_FALSE(QFile::exists(dir_.filePath("../b.txt")));
}

// The block writer gets no state of its own, so the flag lives here. Nothing in the writer clears
// it; a test has to do so before use.
bool gDiskFull = false;

// The disk fills up as the third column file is written: that block and every later one fail.
qint64 FullFromThirdColumn(QIODevice& device, const char* data, qint64 size)
{
    const auto* file = dynamic_cast<QFileDevice*>(&device);
    // Once set, the flag stays set, so blocks for files other than c2.txt fail from then on too.
    gDiskFull = gDiskFull || (file != nullptr && file->fileName().contains("c2.txt"));
    if (gDiskFull) {
        errno = ENOSPC;
        return -1;
    }
    return device.write(data, size);
}

TEST_F(TableConversion, ADiskThatFillsUpHalfwayLeavesEveryFileAsItWas)
{
    const std::string table =
        Joined({HeaderLine("a", "c0.txt", "50"), HeaderLine("b", "c1.txt", "50"),
                HeaderLine("c", "c2.txt", "50"), U("<Запись поле000=\"1\" поле001=\"2\" поле002=\"3\">")});
    Put(database_.tablePath, table);
    Put(In("c0.txt"), "old a\r\n");
    Put(In("c1.txt"), "old b\r\n");
    const QStringList before = Files();
    gDiskFull = false;
    SetBlockWriter(FullFromThirdColumn);
    database_.method = StorageMethod::TagLines;
    const Conversion conversion = ConvertTable(table_, {.database = database_,
                                                        .newMethod = StorageMethod::ColumnFiles,
                                                        .guard = guard_,
                                                        .filesThereReplaced = true});
    SetBlockWriter(nullptr);
    EXPECT_EQ(conversion.ending, Conversion::Ending::Unwritten);
    EXPECT_EQ(conversion.file, In("c2.txt"));
    EXPECT_EQ(Bytes(database_.tablePath), table);
    EXPECT_EQ(Bytes(In("c0.txt")), "old a\r\n");
    EXPECT_EQ(Bytes(In("c1.txt")), "old b\r\n");
    EXPECT_EQ(Files(), before);
}

const std::string TwoSheets =
    "<?xml version=\"1.0\"?>\r\n<Workbook>\r\n<Worksheet ss:Name=\"a\">\r\n<Table>\r\n</Table>\r\n"
    "</Worksheet>\r\n<Worksheet ss:Name=\"b\">\r\n<Table>\r\n<Row><Cell><Data>x</Data></Cell></Row>\r\n"
    "</Table>\r\n</Worksheet>\r\n</Workbook>\r\n";

// Which worksheet is the user's answer: the conversion asks with their names, writes nothing, and
// converts the one named when asked again.
TEST_F(TableConversion, NoWorksheetChosenWritesNothing)
{
    Put(database_.tablePath, TwoSheets);
    const Conversion conversion = Convert(StorageMethod::Workbook, StorageMethod::TagLines);
    EXPECT_EQ(conversion.ending, Conversion::Ending::SheetToChoose);
    EXPECT_EQ(conversion.sheetNames, (TextList{"a", "b"}));
    EXPECT_EQ(Bytes(database_.tablePath), TwoSheets);
    EXPECT_EQ(database_.method, StorageMethod::Workbook);

    // The worksheet left out is a loss of its own, accepted here with the choice.
    const Conversion chosen = ConvertTable(table_, {.database = database_,
                                                    .newMethod = StorageMethod::TagLines,
                                                    .guard = guard_,
                                                    .sheet = 1,
                                                    .lossAccepted = true});
    ASSERT_EQ(chosen.ending, Conversion::Ending::Done);
    ASSERT_EQ(table_.rowCount, 1);
    EXPECT_EQ(table_.cells[0][0], "x");
    EXPECT_EQ(database_.method, StorageMethod::TagLines);
}

// What a reading would lose is the user's to accept: asked about before anything is written, and once
// accepted written from the table already read.
TEST_F(TableConversion, ALossNotYetAcceptedWritesNothingAndIsWrittenOnceAccepted)
{
    const std::string withFormula =
        "<?xml version=\"1.0\"?>\r\n<Workbook>\r\n<Worksheet ss:Name=\"a\">\r\n<Table>\r\n"
        "<Row><Cell ss:Formula=\"=1+1\"><Data>2</Data></Cell></Row>\r\n</Table>\r\n</Worksheet>\r\n"
        "</Workbook>\r\n";
    Put(database_.tablePath, withFormula);
    Conversion asked = Convert(StorageMethod::Workbook, StorageMethod::TagLines);
    ASSERT_EQ(asked.ending, Conversion::Ending::LossToAccept);
    EXPECT_TRUE(asked.reading.Lossy());
    EXPECT_EQ(Bytes(database_.tablePath), withFormula);
    EXPECT_EQ(database_.method, StorageMethod::Workbook);

    // The main file changed meanwhile is not read again: the table asked about is the one written.
    Put(database_.tablePath, Method2);
    const Conversion accepted = ConvertTable(table_, {.database = database_,
                                                      .newMethod = StorageMethod::TagLines,
                                                      .guard = guard_,
                                                      .lossAccepted = true,
                                                      .earlier = &asked});
    ASSERT_EQ(accepted.ending, Conversion::Ending::Done);
    ASSERT_EQ(table_.rowCount, 1);
    EXPECT_EQ(table_.cells[0][0], "2");
    EXPECT_NE(Bytes(database_.tablePath), Method2);
    EXPECT_TRUE(UndoConversion(accepted, database_));
    EXPECT_EQ(Bytes(database_.tablePath), withFormula);
}

// Column files that are there already are named before anything is written; replaced once the user lets
// them go, under the names asked about.
TEST_F(TableConversion, ColumnFilesThereAreNamedBeforeAnythingIsWritten)
{
    Put(database_.tablePath, Method2);
    Put(In("c0.txt"), "old column\r\n");
    Conversion asked = Convert(StorageMethod::TagLines, StorageMethod::ColumnFiles);
    ASSERT_EQ(asked.ending, Conversion::Ending::ColumnFilesThere);
    EXPECT_EQ(asked.filesThere, TextList{In("c0.txt")});
    EXPECT_EQ(Bytes(database_.tablePath), Method2);
    EXPECT_EQ(Bytes(In("c0.txt")), "old column\r\n");
    EXPECT_EQ(database_.method, StorageMethod::TagLines);

    const Conversion replaced = ConvertTable(table_, {.database = database_,
                                                      .newMethod = StorageMethod::ColumnFiles,
                                                      .guard = guard_,
                                                      .filesThereReplaced = true,
                                                      .earlier = &asked});
    ASSERT_EQ(replaced.ending, Conversion::Ending::Done);
    EXPECT_EQ(Bytes(In("c0.txt")), Joined({U("Тула")}));
}

// A stop while the main file loads is the user's own: the conversion is cancelled, not told as unreadable.
TEST_F(TableConversion, AStopWhileLoadingCancelsAndWritesNothing)
{
    Put(database_.tablePath, Method2);
    const WorkProgress stopAtOnce = [](std::int64_t, std::int64_t) { return false; };
    database_.method = StorageMethod::TagLines;
    const Conversion conversion = ConvertTable(table_, {.database = database_,
                                                        .newMethod = StorageMethod::ColumnFiles,
                                                        .guard = guard_,
                                                        .progress = stopAtOnce});
    EXPECT_EQ(conversion.ending, Conversion::Ending::Cancelled);
    EXPECT_EQ(conversion.problem, FileProblem::None);
    EXPECT_EQ(Bytes(database_.tablePath), Method2);
    EXPECT_EQ(Files(), QStringList{ToQString(In("Склад.txt")).section('/', -1)});
}

} // namespace
} // namespace tabulari
