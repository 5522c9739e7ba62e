// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Изменить": a database's name, password and storage method changed at once.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <QPushButton>

#include "core/text/format.h"
#include "gui/editor/columnchooser.h"
#include "platform/fileoperations.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/writeguard.h"
#include "testing/nooverride.h"
#include "testing/operationstest.h"
#include "testing/progressstop.h"
#include "testpaths.h"

namespace tabulari {
namespace {

// Tests drive the change button from end to end: they put files and catalogue lines in place, open
// the window with StartWith, queue the dialog replies in `responder`, click, then compare
// messages, the file list, file bytes and the catalogue. Replies must be queued before the click,
// because the whole change runs inside it. The helpers store one and the same table in two
// methods, so ExpectTheTable can judge a conversion in either direction.
class ChangeDatabase : public OperationsTest
{
protected:
    // A method 1 table of two columns (Город in c0.txt, Телефон in c1.txt) and two rows, main file `name`.
    void WriteMethod1Table(const char* name)
    {
        // The main file of method 1 carries only the column headers; the rows live in the column
        // files these headers name.
        Write(U(name), LinesBytes({HeaderLine(U("Город"), "c0.txt", "200"),
                                   HeaderLine(U("Телефон"), "c1.txt", "120")}));
        // Line n of every column file belongs to row n, so Омск pairs with the blank second line
        // of c1.txt.
        Write("c0.txt", LinesBytes({U("Тула"), U("Омск")}));
        Write("c1.txt", LinesBytes({"123-45-67", ""}));
    }
    // The same table in method 2.
    void WriteMethod2Table(const char* name)
    {
        // The headers are the same as in method 1, followed by one tag line per row with fields
        // numbered from 000. The column file names stay in the headers although no such files are
        // written here; a conversion to method 1 creates files under exactly these names.
        Write(U(name),
              LinesBytes({HeaderLine(U("Город"), "c0.txt", "200"), HeaderLine(U("Телефон"), "c1.txt", "120"),
                          U("<Запись поле000=\"Тула\" поле001=\"123-45-67\">"),
                          U("<Запись поле000=\"Омск\" поле001=\"\">")}));
    }
    // Cells are indexed by column first, then by row: cells[1][0] is the phone number of the first
    // row.
    static void ExpectTheTable(const Table& table)
    {
        EXPECT_EQ(table.columnCount, 2);
        EXPECT_EQ(table.rowCount, 2);
        // The size must hold before cells[0] and cells[1] are touched. A fatal assertion leaves
        // only this helper, so the calling test still runs on.
        ASSERT_EQ(table.cells.size(), 2u);
        EXPECT_EQ(table.cells[0], (TextList{U("Тула"), U("Омск")}));
        EXPECT_EQ(table.cells[1], (TextList{"123-45-67", ""}));
    }

    // Builds the expected refusal: the reason with its %s filled from `arguments`, a carriage
    // return, then the sentence that the database was not changed. `database` is the name before
    // the change, even when the refused change asked for a new one.
    Text Refusal(const char* reason, const TextList& arguments, const char* database) const
    {
        return FormatText(U(reason), arguments) + "\r" + U("База данных \"") + U(database) +
               U("\" не изменена.");
    }
};

TEST_F(ChangeDatabase, ChangingOnlyTheCaseOfTheNameRenamesTheFile)
{
    Write(U("склад.txt"), "kept\r\n");
    CatalogueWindow& form = StartWith({Entry("склад", "", "1", "0")});
    responder.AnswerModal(Answer("Склад", nullptr, nullptr, 1));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", Q("Склад.txt")}));
    EXPECT_EQ(Bytes(U("Склад.txt")), "kept\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Склад", "", "1", "0")}));
    EXPECT_EQ(Items(form), QStringList{Q("Склад")});
}

TEST_F(ChangeDatabase, AsksTheOldPasswordAndShowsTheCurrentValues)
{
    const TextList lines = {Entry("Касса", Scramble(1, U("Секрет"), true), "2", "3")};
    Write(U("Касса.txt"), "kept\r\n");
    CatalogueWindow& form = StartWith(lines);
    responder.AnswerInput({U("секрет")});
    form.Controls().changeButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Пароль не верный!\r\"Касса\" не изменен!"));
    EXPECT_TRUE(responder.modalWindows.empty());

    DialogShown shown;
    responder.AnswerInput({U("Секрет")});
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 2, &shown));
    form.Controls().changeButton->click();
    EXPECT_EQ(responder.inputs[1].prompts,
              TextList{U("Введите старый пароль базы данных \"Касса\" для изменения:")});
    EXPECT_EQ(shown.label1, Q("Введите новое название базы данных:"));
    EXPECT_EQ(shown.label2, Q("Введите новый пароль этой базы данных для изменения:"));
    EXPECT_EQ(shown.label3, Q("Введите еще раз новый пароль этой базы данных:"));
    EXPECT_EQ(shown.name, Q("Касса"));
    EXPECT_EQ(shown.password, Q("Секрет"));
    EXPECT_EQ(shown.passwordAgain, Q("Секрет"));
    EXPECT_TRUE(shown.nameEnabled);
    EXPECT_TRUE(shown.passwordsEnabled);
    EXPECT_EQ(shown.method, 2);
    // "OK" without touching anything writes the same line and leaves the file.
    EXPECT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(Catalogue(), LinesBytes(lines));
    EXPECT_EQ(Bytes(U("Касса.txt")), "kept\r\n");
    EXPECT_EQ(program.catalogue.catalogueLines, lines);
}

// A method text other than the three (written by hand, or by an earlier version) reads as method 1: "OK"
// with method 1 keeps it and converts nothing; another method replaces it with that method's number.
TEST_F(ChangeDatabase, AnotherMethodTextIsKeptUntilTheMethodChanges)
{
    WriteMethod1Table("Old.txt");
    const std::string main = Bytes("Old.txt");
    CatalogueWindow& form = StartWith({Entry("Old", "", "0", "0"), Entry("Blank", "", "", "-1")});
    for (const int row : {0, 1}) {
        form.Controls().databaseList->setCurrentRow(row);
        DialogShown shown;
        responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1, &shown));
        form.Controls().changeButton->click();
        EXPECT_EQ(shown.method, 1) << row;
    }
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "0", "0"), Entry("Blank", "", "", "-1")}));
    EXPECT_EQ(Bytes("Old.txt"), main);
    EXPECT_FALSE(ExistsAt(PathOf("Blank.txt")));

    form.Controls().databaseList->setCurrentRow(0);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 2));
    form.Controls().changeButton->click();
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "2", "0"), Entry("Blank", "", "", "-1")}));
    ExpectTheTable(ReadBack(PathOf("Old.txt"), StorageMethod::TagLines));
}

TEST_F(ChangeDatabase, Method1To3WritesAWorkbookAndLeavesTheColumnFiles)
{
    WriteMethod1Table("Склад.txt");
    CatalogueWindow& form = StartWith({Entry("Склад", "", "1", "1")});
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 3));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", "c0.txt", "c1.txt", Q("Склад.xml")}));
    EXPECT_EQ(Bytes("c0.txt"), LinesBytes({U("Тула"), U("Омск")}));
    ExpectTheTable(ReadBack(PathOf(U("Склад.xml")), StorageMethod::Workbook));
    TextList workbook;
    ASSERT_TRUE(LoadLines(workbook, PathOf(U("Склад.xml"))));
    EXPECT_EQ(WorksheetNames(workbook), TextList{U("Склад")});
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Склад", "", "3", "1")}));
    EXPECT_EQ(program.catalogue.catalogueLines, TextList{Entry("Склад", "", "3", "1")});
}

TEST_F(ChangeDatabase, AConversionStoppedWhileTheTableIsReadChangesNothing)
{
    TextList lines = {HeaderLine(U("Город"), "c0.txt", "200")};
    for (int r = 0; r < 3 * kRowsPerReport; ++r)
        lines.push_back(U("<Запись поле000=\"") + std::to_string(r) + "\">");
    Write("Old.txt", LinesBytes(lines));
    const std::string stored = Bytes("Old.txt");
    CatalogueWindow& form = StartWith({Entry("Old", "", "2", "0")});
    form.SetClock(test::StoppingClock(std::chrono::milliseconds(500)));
    responder.AnswerModal(Answer("New", nullptr, nullptr, 3));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"}));
    EXPECT_EQ(Bytes("Old.txt"), stored);
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "2", "0")}));

    // Left to run, it converts.
    form.SetClock({});
    responder.AnswerModal(Answer("New", nullptr, nullptr, 3));
    form.Controls().changeButton->click();
    EXPECT_EQ(ProgramFiles(), (QStringList{"New.xml", "Tabulari.txt"}));
    EXPECT_EQ(ReadBack(PathOf("New.xml"), StorageMethod::Workbook).rowCount, 3 * kRowsPerReport);
}

TEST_F(ChangeDatabase, RenamingAndConvertingAtOnceEndsWithTheConvertedFileUnderTheNewName)
{
    WriteMethod2Table("Old.txt");
    CatalogueWindow& form = StartWith({Entry("Old", "", "2", "0")});
    responder.AnswerModal(Answer("New", "pw", "pw", 1));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"New.txt", "Tabulari.txt", "c0.txt", "c1.txt"}));
    EXPECT_EQ(Bytes("New.txt"), LinesBytes({HeaderLine(U("Город"), "c0.txt", "200"),
                                            HeaderLine(U("Телефон"), "c1.txt", "120")}));
    ExpectTheTable(ReadBack(PathOf("New.txt"), StorageMethod::ColumnFiles));
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("New", Scramble(1, "pw", true), "1", "0")}));
    EXPECT_EQ(Items(form), QStringList{"New"});
}

TEST_F(ChangeDatabase, ARelativeEntryKeepsItsFolderAndExtension)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/Old.xls"), "workbook\r\n");
    CatalogueWindow& form = StartWith({Entry("..\\Docs\\Old.xls", "", "3", "-1")});
    responder.AnswerModal(Answer("New", nullptr, nullptr, 3));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_FALSE(ExistsAt(Beside("Docs/Old.xls")));
    EXPECT_EQ(BytesAt(Beside("Docs/New.xls")), "workbook\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("..\\Docs\\New.xls", "", "3", "-1")}));
    EXPECT_EQ(Items(form), QStringList{"New"});
}

TEST_F(ChangeDatabase, ARenameOntoAnotherFileIsRefusedAndChangesNothing)
{
    Write("New.txt", "someone else's\r\n");
    const TextList catalogue = {Entry("Old", "", "1", "0"), Entry("Gone", "", "1", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    WriteMethod1Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    // Renamed, converted and protected at once: none of it may happen.
    responder.AnswerModal(Answer("NEW", "pw", "pw", 2));
    form.Controls().changeButton->click();
    // Nothing to rename, while the new name is taken.
    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerModal(Answer("new", nullptr, nullptr, 1));
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[0].text, Refusal("Файл \"%s\" уже существует!", {PathOf("NEW.txt")}, "Old"));
    EXPECT_EQ(responder.infos[1].text, Refusal("Файл \"%s\" уже существует!", {PathOf("new.txt")}, "Gone"));
    EXPECT_EQ(Bytes("New.txt"), "someone else's\r\n");
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(ProgramFiles(), (QStringList{"New.txt", "Old.txt", "Tabulari.txt", "c0.txt", "c1.txt"}));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(Items(form), (QStringList{"Old", "Gone"}));
}

// A column file that is there already, named by the method 2 header, is replaced only on "Да", as a new
// column's file is; one of another database of the catalogue never.
TEST_F(ChangeDatabase, AConversionToMethod1AsksBeforeReplacingAColumnFileThatIsThere)
{
    WriteMethod2Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    Write("c1.txt", "someone's\r\n");
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, ReplaceQuestion(PathOf("c1.txt")));
    EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Bytes("c1.txt"), "someone's\r\n");
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt", "c1.txt"}));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));

    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().changeButton->click();
    EXPECT_EQ(responder.messages.size(), 2u);
    EXPECT_TRUE(responder.infos.empty());
    ExpectTheTable(ReadBack(PathOf("Old.txt"), StorageMethod::ColumnFiles));
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "1", "0")}));
}

// Several column files that are there: one question names them all.
TEST_F(ChangeDatabase, AConversionAsksOnceForAllTheColumnFilesThatAreThere)
{
    WriteMethod2Table("Old.txt");
    Write("c0.txt", "first\r\n");
    Write("c1.txt", "second\r\n");
    CatalogueWindow& form = StartWith({Entry("Old", "", "2", "0")});
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, U("Эти файлы уже существуют:\r\"") + PathOf("c0.txt") + "\"\r\"" +
                                              PathOf("c1.txt") + U("\"\rЗаменить их?"));
    EXPECT_EQ(Bytes("c0.txt"), "first\r\n");
    EXPECT_EQ(Bytes("c1.txt"), "second\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "2", "0")}));
}

// A table not read whole and a column file that is there: both questions come, in turn, before anything is
// written, and the table asked about is the one written.
TEST_F(ChangeDatabase, AConversionAsksAboutTheLossThenAboutTheFilesThereAndWritesAfterBoth)
{
    Write("Old.txt", LinesBytes({HeaderLine(U("Город"), "c0.txt", "200"),
                                 U("<Запись поле000=\"Ту") + std::string(1, '\0') + U("ла\">")}));
    Write("c0.txt", "someone's\r\n");
    CatalogueWindow& form = StartWith({Entry("Old", "", "2", "0")});
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::First);
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_NE(responder.messages[0].text.find(PathOf("Old.txt")), Text::npos) << responder.messages[0].text;
    EXPECT_EQ(responder.messages[1].text, ReplaceQuestion(PathOf("c0.txt")));
    EXPECT_TRUE(responder.infos.empty());
    const Table converted = ReadBack(PathOf("Old.txt"), StorageMethod::ColumnFiles);
    ASSERT_EQ(converted.rowCount, 1);
    // The line is read up to its zero byte.
    EXPECT_EQ(converted.cells[0][0], U("Ту"));
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Old", "", "1", "0")}));
}

TEST_F(ChangeDatabase, AConversionNeverTakesAColumnFileOfAnotherDatabase)
{
    WriteMethod2Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    Write("Other.txt", LinesBytes({HeaderLine("x", "c0.txt", "50")}));
    Write("c0.txt", "other's\r\n");
    const TextList catalogue = {Entry("Old", "", "2", "0"), Entry("Other", "", "1", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.messages.empty());
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              Refusal("В файле \"%s\" хранится столбец базы данных \"%s\"!", {"c0.txt", "Other"}, "Old"));
    EXPECT_EQ(Bytes("c0.txt"), "other's\r\n");
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

// A main file with another name (a hard link) is converted only on "Да": the write gives it a file of its
// own, and the other name keeps the old table.
TEST_F(ChangeDatabase, AConversionOfAHardLinkedMainFileAsksFirst)
{
    WriteMethod2Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    ASSERT_EQ(::link(QFile::encodeName(ToQString(PathOf("Old.txt"))).constData(),
                     QFile::encodeName(ToQString(Beside("other.txt"))).constData()),
              0);
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text,
              FormatText(U("У файла \"%s\" есть и другие имена (жесткие ссылки: 1).\rПосле записи под этим "
                           "именем будет новый файл, а под другими именами останется прежнее содержимое.\r"
                           "Записать файл?"),
                         {PathOf("Old.txt")}));
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"}));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(OtherNamesOf(PathOf("Old.txt")), 1);

    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1));
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().changeButton->click();
    EXPECT_TRUE(responder.infos.empty());
    ExpectTheTable(ReadBack(PathOf("Old.txt"), StorageMethod::ColumnFiles));
    EXPECT_EQ(BytesAt(Beside("other.txt")), old);
    EXPECT_EQ(OtherNamesOf(PathOf("Old.txt")), 0);
}

TEST_F(ChangeDatabase, AMissingMainFileTakesAFreeNameWithoutARename)
{
    CatalogueWindow& form = StartWith({Entry("Gone", "", "2", "0")});
    responder.AnswerModal(Answer("New", nullptr, nullptr, 2));
    form.Controls().changeButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("New", "", "2", "0")}));
}

TEST_F(ChangeDatabase, PasswordsThatDifferOrCouldNeverBeTypedBackChangeNothing)
{
    Write("Old.txt", "kept\r\n");
    const TextList catalogue = {Entry("..\\Docs\\Old.xls", "", "3", "0"), Entry("Old", "", "1", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer("New", "abc", "abd", 1));
    form.Controls().changeButton->click();
    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerModal(Answer("New", "abc ", "abc ", 2));
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[0].text,
              U("Пароли не совпали!\rБаза данных \"..\\Docs\\New.xls\" защищена старым паролем.\rЧтобы "
                "изменить пароль заново, нажмите на кнопку \"Изменить\"."));
    EXPECT_NE(responder.infos[1].text.find(U("Такой пароль нельзя будет ввести снова!")), Text::npos);
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"}));
    EXPECT_EQ(Bytes("Old.txt"), "kept\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

TEST_F(ChangeDatabase, CancelATakenNameOrAnUnfitOneChangesNothing)
{
    Write("Old.txt", "kept\r\n");
    const TextList catalogue = {Entry("Old", "", "1", "0"), Entry("склад", "", "1", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer("New", "", "", 3, nullptr, false));
    responder.AnswerModal(Answer("", "", "", 3));
    responder.AnswerModal(Answer("Склад", "", "", 3));
    responder.AnswerModal(Answer("a.b", "", "", 1));
    for (int i = 0; i < 4; ++i)
        form.Controls().changeButton->click();

    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[0].text,
              U("База данных \"Склад\" имеется в списке!\rВведите другое название."));
    EXPECT_NE(responder.infos[1].text.find(U("не годится для имени файла")), Text::npos);
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"}));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));

    form.Controls().databaseList->clearSelection();
    form.Controls().changeButton->click(); // no selection: nothing asked
}

// Fails the write of the `failAt`-th block, counting from the installation, as a full disk would.
int blocksUntilFailure = 0;
// The counter passes zero once and then goes negative, so exactly one block fails. Installed with
// 2, it runs 1 (written), 0 (fails), -1 (written again).
qint64 FailingWriter(QIODevice& device, const char* data, qint64 size)
{
    if (--blocksUntilFailure != 0)
        return device.write(data, size);
    // The refusal's "no space on the disk" wording depends on errno, so it must be set along with
    // the failing return value.
    errno = ENOSPC;
    return -1;
}

// Scope guard for the failing writer: installs it for its lifetime and puts the earlier one back
// on destruction, even when an assertion leaves the scope early.
class FailingWrites
{
public:
    explicit FailingWrites(int failAt) : previous_(SetBlockWriter(&FailingWriter))
    {
        blocksUntilFailure = failAt;
    }
    ~FailingWrites() { SetBlockWriter(previous_); }
    // A copy would restore the earlier writer a second time, possibly in the middle of another
    // guard's life.
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    BlockWriter previous_;
};

TEST_F(ChangeDatabase, AConversionThatCannotBeWrittenLeavesCatalogueAndFilesAsTheyWere)
{
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    WriteMethod2Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    // The second column file fails, then the main file after both column files were written.
    for (int failAt : {2, 3}) {
        responder.infos.clear();
        responder.AnswerModal(Answer("New", nullptr, nullptr, 1));
        {
            const FailingWrites failing(failAt);
            form.Controls().changeButton->click();
        }
        ASSERT_EQ(responder.infos.size(), 1u);
        const Text failed = failAt == 2 ? PathOf("c1.txt") : PathOf("Old.txt");
        EXPECT_EQ(responder.infos[0].text,
                  Refusal("Не удалось записать файл \"%s\": на диске нет места.", {failed}, "Old"));
        EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"})) << failAt;
        EXPECT_EQ(Bytes("Old.txt"), old);
        EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
        EXPECT_EQ(Items(form), QStringList{"Old"});
    }
}

TEST_F(ChangeDatabase, AMainFileThatCannotBeReadIsNotConverted)
{
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    WriteMethod2Table("Old.txt");
    const std::string old = Bytes("Old.txt");
    QFile::setPermissions(NativeOf("Old.txt"), QFile::WriteOwner);
    responder.AnswerModal(Answer("New", nullptr, nullptr, 3));
    {
        const NoPermissionOverride asUser;
        form.Controls().changeButton->click();
    }
    QFile::setPermissions(NativeOf("Old.txt"), QFile::ReadOwner | QFile::WriteOwner);

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              Refusal("Не удалось прочитать файл \"%s\": нет прав доступа.", {PathOf("Old.txt")}, "Old"));
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt"}));
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
// not an error.
std::string FixtureBytes(const char* name)
{
    std::ifstream file(std::string(TABULARI_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Picks the worksheet chooser's entry `row`.
std::function<int(QWidget*)> ChooseSheetRow(int row)
{
    return [row](QWidget* window) {
        auto* chooser = dynamic_cast<ColumnChooser*>(window);
        EXPECT_NE(chooser, nullptr);
        if (chooser != nullptr) {
            chooser->Controls().itemList->setCurrentRow(row);
            chooser->Confirm();
        }
        return 0;
    };
}

// A workbook whose conversion would not keep all of it (the other worksheet, the formula, the merged cell,
// the numbers and the styles) asks first, naming each with its count: "Нет"
// changes nothing, "Да" converts the chosen worksheet.
TEST_F(ChangeDatabase, ConvertingAWorkbookThatWouldLosePartOfItAsksFirst)
{
    const std::string workbook = FixtureBytes("two-sheets.xml");
    const TextList catalogue = {Entry("Книга", "", "3", "0")};
    Write(U("Книга.xml"), workbook);
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 2));
    responder.AnswerModal(ChooseSheetRow(0));
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().changeButton->click();
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(
        responder.messages[0].text,
        FormatText(U("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                     "останется:%sдругих листов: 1;%sформул: 1 (останутся только их значения);%sобъединений "
                     "ячеек: 1;%sтипов ячеек (чисел, дат): 2 (останется только текст);%sстилей оформления: "
                     "21.%sПродолжить?"),
                   {PathOf(U("Книга.xml")), "\r", "\r", "\r", "\r", "\r", "\r"}));
    EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", Q("Книга.xml")}));
    EXPECT_EQ(Bytes(U("Книга.xml")), workbook);
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));

    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 2));
    responder.AnswerModal(ChooseSheetRow(0));
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().changeButton->click();
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", Q("Книга.txt")}));
    const Table converted = ReadBack(PathOf(U("Книга.txt")), StorageMethod::TagLines);
    EXPECT_EQ(converted.rowCount, 8);
    EXPECT_EQ(converted.cells[0][3], U("Рога & копыта"));
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("Книга", "", "2", "0")}));
}

TEST_F(ChangeDatabase, ASheetTooLargeIsNotConverted)
{
    std::string rows;
    for (int r = 1; r <= 3000; ++r)
        rows += "<Row><Cell><Data>" + std::to_string(r) + "</Data></Cell>" +
                (r == 1 ? "<Cell ss:Index=\"16384\"><Data>XFD</Data></Cell>" : "") + "</Row>";
    const std::string workbook =
        "<Workbook><Worksheet ss:Name=\"s\"><Table>" + rows + "</Table></Worksheet></Workbook>";
    const TextList catalogue = {Entry("big", "", "3", "0")};
    Write("big.xml", workbook);
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 2));
    form.Controls().changeButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              Refusal("Лист в файле \"%s\" слишком велик (строк: 3000, столбцов: 16384), чтобы прочитать его "
                      "целиком.",
                      {PathOf("big.xml")}, "big"));
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", "big.xml"}));
    EXPECT_EQ(Bytes("big.xml"), workbook);
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

// Owner-only where it costs nothing: a protected database's files, made so when it is added with a password
// and when a password is set; a file registered from elsewhere keeps its permissions; a database without a
// password keeps the usual ones.
TEST_F(ChangeDatabase, AProtectedDatabasesFilesAreItsOwnersOnly)
{
    const auto mode = [&](const Text& name) {
        struct stat status {
        };
        EXPECT_EQ(::stat(QFile::encodeName(ToQString(PathOf(name))).constData(), &status), 0) << name;
        return status.st_mode & 0777;
    };
    const mode_t umask = ::umask(022);
    QTemporaryDir elsewhere;
    const QString registered = elsewhere.filePath("kept.txt");
    {
        QFile file(registered);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(registered, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther));
    WriteMethod1Table("Склад.txt");
    // The second registered from elsewhere, by a full path.
    CatalogueWindow& form =
        StartWith({Entry("Склад", "", "1", "0"), CatalogueLine({FromQString(registered), "", "2", "0"})});
    EXPECT_EQ(mode(U("Склад.txt")), 0644u);

    responder.AnswerModal(Answer(nullptr, "Secret", "Secret", 1));
    form.Controls().changeButton->click();
    EXPECT_EQ(mode(U("Склад.txt")), 0600u);
    EXPECT_EQ(mode("c0.txt"), 0600u);
    EXPECT_EQ(mode("c1.txt"), 0600u);

    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerModal(Answer(nullptr, "Secret", "Secret", 2));
    form.Controls().changeButton->click();
    EXPECT_EQ(QFileInfo(registered).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadGroup | QFile::ReadOther);

    responder.AnswerModal(Answer("Касса", "Secret", "Secret", 2));
    form.Controls().addButton->click();
    EXPECT_EQ(mode(U("Касса.txt")), 0600u);
    responder.AnswerModal(Answer("Open", "", "", 2));
    form.Controls().addButton->click();
    EXPECT_EQ(mode("Open.txt"), 0644u);
    ::umask(umask);
}

} // namespace
} // namespace tabulari
