// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue window's writes through the write guard: registering, creating, changing and copying.
// The program folder is "Prog" inside the test's folder, so that a file the guard lets through lands in
// the test's own folder.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/text/format.h"
#include "testing/modalanswer.h"
#include "testing/operationstest.h"

namespace tabulari {
namespace {

using CatalogueGuard = OperationsTest;

// A name whose file name is longer than the file system allows (two bytes a letter on disk).
const char* const kTooLong = "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"
                             "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"
                             "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ";

TEST_F(CatalogueGuard, RegisteringRefusesTheCatalogueTheLockAndTheSameFileUnderAnotherForm)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/a.xls"), "workbook\r\n");
    WriteAt(Beside("Docs/b?.xml"), "workbook\r\n");
    Write(U("Склад.txt"), LinesBytes({HeaderLine("k", "k.txt", "80")}));
    Write("Tabulari.txt.lock", "");
    const TextList catalogue = {Entry("Склад", "", "1", "0"), Entry("..\\Docs\\a.xls", "", "3", "-1")};
    CatalogueWindow& form = StartWith(catalogue);
    struct Case {
        Text path;
        int method;
        Text message;
    };
    const Case cases[] = {
        {PathOf("Tabulari.txt"), 1,
         U("В файле \"") + PathOf("Tabulari.txt") + U("\" хранится каталог баз данных!")},
        {PathOf("Tabulari.txt.lock"), 1,
         U("Файл \"") + PathOf("Tabulari.txt.lock") + U("\" принадлежит самой программе!")},
        {PathOf(U("Склад.txt")), 3,
         U("В файле \"") + PathOf(U("Склад.txt")) + U("\" хранится база данных \"Склад\"!")},
        {Beside("Docs/a.xls"), 3,
         U("В файле \"") + Beside("Docs/a.xls") + U("\" хранится база данных \"a\"!")},
        {Beside("Docs/b?.xml"), 3,
         U("Имя файла \"") + Beside("Docs/b?.xml") + U("\" содержит знак * или ?!")},
    };
    for (const Case& c : cases) {
        responder.infos.clear();
        responder.AnswerOpenFile(c.path);
        responder.AnswerModal(Answer(nullptr, nullptr, nullptr, c.method));
        form.Controls().registerButton->click();
        ASSERT_EQ(responder.infos.size(), 1u) << c.path;
        EXPECT_EQ(responder.infos[0].text, c.message + "\r" + U("Такой файл нельзя добавить в список."));
    }
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(Items(form), (QStringList{Q("Склад"), "a"}));
}

TEST_F(CatalogueGuard, ADatabaseWhoseFileCannotBeMadeIsNotAdded)
{
    const TextList catalogue = {Entry("Склад", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(kTooLong, "", "", 2));
    form.Controls().addButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Не удалось записать файл \"") + PathOf(U(kTooLong) + ".txt") +
                                           U("\": такой путь здесь не годится."));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(Items(form), QStringList{Q("Склад")});
}

TEST_F(CatalogueGuard, ANewDatabaseNeverTakesTheFileOfAnotherOne)
{
    // The other entry's main file is missing: nothing on disk stands in the way, only the catalogue.
    const TextList catalogue = {Entry("Склад.txt", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer("склад", "", "", 1));
    form.Controls().addButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("В файле \"") + PathOf(U("склад.txt")) +
                                           U("\" хранится база данных \"Склад\"!") + "\r" +
                                           U("Введите другое название."));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(ProgramFiles(), QStringList{"Tabulari.txt"});
}

TEST_F(CatalogueGuard, ANewNameThatIsAnotherDatabasesFileIsRefused)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/a.xml"), "workbook\r\n");
    // The other entry's file is missing, and its text differs from the new one by its separators only.
    const TextList catalogue = {Entry("../Docs/a.xml", "", "3", "-1"),
                                Entry("..\\Docs\\b.xml", "", "3", "-1")};
    CatalogueWindow& form = StartWith(catalogue, 0);
    responder.AnswerModal(Answer("B", nullptr, nullptr, 3));
    form.Controls().changeButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    const Text message = U("\" хранится база данных \"b\"!") + "\r" + U("База данных \"a\" не изменена.");
    EXPECT_NE(responder.infos[0].text.find(message), Text::npos) << responder.infos[0].text;
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(BytesAt(Beside("Docs/a.xml")), "workbook\r\n");
}

// The conversion succeeds, then only the rename fails: everything the conversion did is put back.
TEST_F(CatalogueGuard, ARenameThatFailsAfterTheConversionPutsEveryFileBack)
{
    const std::string old =
        LinesBytes({HeaderLine(U("Город"), "c0.txt", "200"), HeaderLine(U("Телефон"), "c1.txt", "120"),
                    U("<Запись поле000=\"Тула\" поле001=\"123-45-67\">")});
    Write("Old.txt", old);
    Write("c0.txt", "kept bytes\nwithout a line end");
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer(kTooLong, nullptr, nullptr, 1));
    // The column file that is there is replaced only on "Да".
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, FormatText(U("Не удалось переименовать файл \"%s\" в \"%s\"!"),
                                                  {PathOf("Old.txt"), PathOf(U(kTooLong) + ".txt")}) +
                                           "\r" + U("База данных \"Old\" не изменена."));
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(Bytes("c0.txt"), "kept bytes\nwithout a line end");
    EXPECT_FALSE(Exists("c1.txt"));
    EXPECT_EQ(ProgramFiles(), (QStringList{"Old.txt", "Tabulari.txt", "c0.txt"}));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

// A change of method whose column file the guard refuses says so once, and nothing else.
TEST_F(CatalogueGuard, AConversionRefusedByTheGuardIsToldOnce)
{
    const std::string old =
        LinesBytes({HeaderLine(U("Город"), "Tabulari.txt", "200"), U("<Запись поле000=\"Тула\">")});
    Write("Old.txt", old);
    const TextList catalogue = {Entry("Old", "", "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerModal(Answer("Old", nullptr, nullptr, 1));
    form.Controls().changeButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    const Text unchanged = "\r" + U("База данных \"Old\" не изменена.");
    EXPECT_EQ(responder.infos[0].text.substr(responder.infos[0].text.size() - unchanged.size()), unchanged);
    EXPECT_EQ(Bytes("Old.txt"), old);
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
}

class CopyGuard : public OperationsTest
{
protected:
    void CopyAll(CatalogueWindow& form, const Text& target)
    {
        responder.AnswerFolder(target);
        responder.AnswerModal([](QWidget* window) {
            if (auto* files = test::As<FilesWindow>(window))
                files->Controls().copyAllButton->click();
            return 0;
        });
        form.Controls().filesButton->click();
    }
};

TEST_F(CopyGuard, ACopyNeverLandsOnAnotherDatabaseAndAsksBeforeReplacingAFile)
{
    MakeFolderBeside("Docs");
    MakeFolderBeside("Home");
    MakeFolderBeside("Out");
    WriteAt(Beside("Docs/Склад.txt"), "elsewhere\r\n");
    WriteAt(Beside("Home/Склад.txt"), "home\r\n");
    WriteAt(Beside("Out/Склад.txt"), "mine\r\n");
    CatalogueWindow& form =
        StartWith({Entry("../Docs/Склад.txt", "", "2", "0"), Entry("../Home/Склад.txt", "", "2", "0")});

    CopyAll(form, Beside("Home"));
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("В файле \"") + Beside("Home") + U("/Склад.txt") +
                                           U("\" хранится база данных \"Склад\"!") + "\r" +
                                           U("Файл не скопирован."));
    EXPECT_EQ(BytesAt(Beside("Home/Склад.txt")), "home\r\n");

    responder.AnswerMessage(MessageAnswer::Second);
    CopyAll(form, Beside("Out"));
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text,
              U("Файл \"") + Beside("Out") + U("/Склад.txt\" уже существует.") + "\r" + U("Заменить его?"));
    EXPECT_EQ(BytesAt(Beside("Out/Склад.txt")), "mine\r\n");

    responder.AnswerMessage(MessageAnswer::First);
    CopyAll(form, Beside("Out"));
    EXPECT_EQ(BytesAt(Beside("Out/Склад.txt")), "elsewhere\r\n");
    // Only the copy that replaced the file says so; the refused one and the one declined said nothing more.
    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[1].text,
              U("В папку \"") + Beside("Out") + U("\" скопированы файлы:\rСклад.txt"));
}

} // namespace
} // namespace tabulari
