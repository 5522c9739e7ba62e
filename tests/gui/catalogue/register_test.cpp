// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "файл...": registering a table file that already lies on disk.
#include <gtest/gtest.h>

#include <QPushButton>

#include "testing/operationstest.h"

namespace tabulari {
namespace {

using RegisterFile = OperationsTest;

TEST_F(RegisterFile, AWorkbookFromAnotherFolderIsStoredRelativeToTheProgram)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/Прайс.xml"), "workbook\r\n");
    CatalogueWindow& form = StartWith({Entry("Склад", "", "1", "0")});
    responder.AnswerOpenFile(Beside("Docs/Прайс.xml"));
    DialogShown shown;
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 3, &shown));
    form.Controls().registerButton->click();

    EXPECT_EQ(shown.label1, Q("Введите название новой базы данных:"));
    EXPECT_EQ(shown.label2, Q("Введите новый пароль этой базы данных для добавления:"));
    EXPECT_EQ(shown.label3, Q("Введите еще раз новый пароль этой базы данных:"));
    EXPECT_EQ(shown.name, Q("../Docs/Прайс.xml"));
    EXPECT_FALSE(shown.nameEnabled);
    EXPECT_EQ(shown.password, "");
    EXPECT_EQ(shown.passwordAgain, "");
    EXPECT_TRUE(shown.passwordsEnabled);
    EXPECT_EQ(shown.method, 3);

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(),
              LinesBytes({Entry("Склад", "", "1", "0"), Entry("../Docs/Прайс.xml", "", "3", "-1")}));
    EXPECT_EQ(Items(form), (QStringList{Q("Склад"), Q("Прайс")}));
    EXPECT_EQ(form.height(), 13 * 2 + 4 + 82);
    EXPECT_EQ(BytesAt(Beside("Docs/Прайс.xml")), "workbook\r\n");
    EXPECT_EQ(ProgramFiles(), QStringList{"Tabulari.txt"});
}

TEST_F(RegisterFile, TheExtensionGuessesTheMethodInAnyLetterCase)
{
    MakeFolderBeside("Other");
    struct Case {
        const char* file;
        int method;
        const char* value;
    };
    const Case cases[] = {{"Other/b.XLS", 3, "../Other/b.XLS"},
                          {"Other/c.csv", 1, "../Other/c.csv"},
                          {"Other/d.Xml", 3, "../Other/d.Xml"}};
    CatalogueWindow& form = StartWith({});
    TextList expected;
    for (const Case& c : cases) {
        responder.AnswerOpenFile(Beside(c.file));
        DialogShown shown;
        responder.AnswerModal(Answer(nullptr, "Пароль", "Пароль", c.method, &shown));
        form.Controls().registerButton->click();
        EXPECT_EQ(shown.method, c.method) << c.file;
        expected.push_back(Entry(c.value, Scramble(1, U("Пароль"), true), c.method == 3 ? "3" : "1", "-1"));
    }
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(), LinesBytes(expected));
}

TEST_F(RegisterFile, AFileInTheProgramFolderOpensAgainAsItself)
{
    Write(U("Склад.txt"), "table\r\n");
    Write("a.csv", "table\r\n");
    Write("b.txt", "table\r\n");
    CatalogueWindow& form = StartWith({});
    struct Case {
        const char* name;
        int method;
        const char* value;
    };
    // The last one: the user turns a .txt file into method 3, whose bare name would be b.xml.
    const Case cases[] = {{"Склад.txt", 1, "Склад"}, {"a.csv", 1, "a.csv"}, {"b.txt", 3, "b.txt"}};
    TextList expected;
    for (const Case& c : cases) {
        responder.AnswerOpenFile(PathOf(U(c.name)));
        responder.AnswerModal(Answer(nullptr, nullptr, nullptr, c.method));
        form.Controls().registerButton->click();
        const Text method = c.method == 3 ? "3" : "1";
        expected.push_back(Entry(c.value, "", method.c_str(), "-1"));
        EXPECT_EQ(EntryPath(U(c.value), MethodOf(method), folder), PathOf(U(c.name)));
    }
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(), LinesBytes(expected));
    EXPECT_EQ(Items(form), (QStringList{Q("Склад"), "a", "b"}));
}

TEST_F(RegisterFile, AFileAlreadyRegisteredIsRefused)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/a.xls"), "");
    const TextList catalogue = {Entry("../docs/A.xls", "", "3", "-1")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerOpenFile(Beside("Docs/a.xls"));
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 3));
    form.Controls().registerButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("База данных \"../Docs/a.xls\" имеется в списке!\rВведите другое название."));
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(form.Controls().databaseList->count(), 1);
}

TEST_F(RegisterFile, CancelOrUntypablePasswordsRegisterNothing)
{
    Write("a.txt", "table\r\n");
    CatalogueWindow& form = StartWith({});
    responder.AnswerOpenFile("");
    form.Controls().registerButton->click();
    responder.AnswerOpenFile(PathOf("a.txt"));
    responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 1, nullptr, false));
    form.Controls().registerButton->click();
    responder.AnswerOpenFile(PathOf("a.txt"));
    responder.AnswerModal(Answer(nullptr, "ёж", "ёж", 1));
    form.Controls().registerButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_NE(responder.infos[0].text.find(U("Такой пароль нельзя будет ввести снова!")), Text::npos);
    EXPECT_EQ(Catalogue(), "");
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
    EXPECT_EQ(Bytes("a.txt"), "table\r\n");
}

TEST_F(RegisterFile, MismatchedPasswordsRegisterTheFileWithoutPasswordAsTheMessageSays)
{
    Write("a.txt", "table\r\n");
    CatalogueWindow& form = StartWith({});
    responder.AnswerOpenFile(PathOf("a.txt"));
    responder.AnswerModal(Answer(nullptr, "abc", "abd", 1));
    form.Controls().registerButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Пароли не совпали!\rБаза данных \"a\" не защищена.\rЧтобы установить "
                "пароль еще раз, нажмите на кнопку \"Изменить\"."));
    EXPECT_EQ(Catalogue(), LinesBytes({Entry("a", "", "1", "-1")}));
    EXPECT_EQ(form.Controls().databaseList->count(), 1);
    EXPECT_EQ(Bytes("a.txt"), "table\r\n");
}

} // namespace
} // namespace tabulari
