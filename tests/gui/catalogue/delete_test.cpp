// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Удалить": a database leaves the catalogue, and its main file the disk when the user asks for it.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/text/paths.h"
#include "testing/nooverride.h"
#include "testing/operationstest.h"

namespace tabulari {
namespace {

using DeleteDatabase = OperationsTest;

TEST_F(DeleteDatabase, YesThenNoRemovesTheEntryAndKeepsTheFile)
{
    Write(U("Касса.txt"), "kept\r\n");
    const Text first = Entry("Склад", "", "1", "0");
    CatalogueWindow& form = StartWith({first, Entry("Касса", "", "2", "0")}, 1);
    responder.AnswerMessage(MessageAnswer::First);
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().deleteButton->click();

    ASSERT_EQ(responder.messages.size(), 2u);
    const TextList buttons = {U("Да"), U("Нет")};
    EXPECT_EQ(responder.messages[0].caption, "Tabulari");
    EXPECT_EQ(responder.messages[0].text, U("Вы действительно хотите удалить базу данных \"Касса\"?"));
    EXPECT_EQ(responder.messages[0].buttons, buttons);
    EXPECT_EQ(responder.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(responder.messages[1].caption, "Tabulari");
    EXPECT_EQ(responder.messages[1].text,
              U("Вы хотите удалить файл \"") + PathOf(U("Касса.txt")) + U("\" с компьютера?"));
    EXPECT_EQ(responder.messages[1].buttons, buttons);
    EXPECT_EQ(responder.messages[1].kind, MessageKind::Question);
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Bytes(U("Касса.txt")), "kept\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes({first}));
    EXPECT_EQ(Items(form), QStringList{Q("Склад")});
    EXPECT_EQ(form.Controls().databaseList->height(), 17);
    EXPECT_EQ(program.catalogue.catalogueLines, TextList{first});
}

// A catalogue written on Windows: the question names the file as it is opened, with "/" between names.
TEST_F(DeleteDatabase, TheFileQuestionNamesThePathAsItIsOpened)
{
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/a.txt"), "kept\r\n");
    CatalogueWindow& form = StartWith({Entry("..\\Docs\\a.txt", "", "2", "0")});
    responder.AnswerMessage(MessageAnswer::First);
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().deleteButton->click();

    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[1].text,
              U("Вы хотите удалить файл \"") + Beside("Docs/a.txt") + U("\" с компьютера?"));
    EXPECT_FALSE(ExistsAt(Beside("Docs/a.txt")));
}

TEST_F(DeleteDatabase, YesTwiceDeletesTheMainFileOnlyAndTheLastEntryLeavesAnEmptyCatalogue)
{
    Write(U("Склад.txt"), LinesBytes({HeaderLine("a", "c0.txt", "50")}));
    Write("c0.txt", "cell\r\n");
    Write(U("Склад.xml"), "another file\r\n");
    CatalogueWindow& form = StartWith({Entry("Склад", "", "1", "0")});
    responder.AnswerMessage(MessageAnswer::First);
    responder.AnswerMessage(MessageAnswer::First);
    form.Controls().deleteButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", "c0.txt", Q("Склад.xml")}));
    EXPECT_EQ(Catalogue(), "");
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
    EXPECT_EQ(form.Controls().databaseList->height(), 4);
    EXPECT_EQ(form.height(), 86);
}

TEST_F(DeleteDatabase, NoWrongPasswordOrNoSelectionChangesNothing)
{
    Write("a.txt", "kept\r\n");
    const TextList catalogue = {Entry("a", "", "2", "0"), Entry("b", Scramble(1, "pw", true), "2", "0")};
    CatalogueWindow& form = StartWith(catalogue);
    responder.AnswerMessage(MessageAnswer::Second);
    form.Controls().deleteButton->click();
    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerInput({"PW"});
    form.Controls().deleteButton->click();
    form.Controls().databaseList->clearSelection();
    form.Controls().deleteButton->click();

    EXPECT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.inputs[0].prompts, TextList{U("Введите пароль базы данных \"b\" для удаления")});
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Пароль не верный!\r\"b\" не удален!"));
    EXPECT_EQ(Bytes("a.txt"), "kept\r\n");
    EXPECT_EQ(Catalogue(), LinesBytes(catalogue));
    EXPECT_EQ(form.Controls().databaseList->count(), 2);
}

TEST_F(DeleteDatabase, AFileThatCannotBeDeletedIsReportedAndAMissingOneIsNot)
{
    MakeFolderBeside("Docs");
    const Text path = Beside("Docs/a.txt");
    WriteAt(path, "kept\r\n");
    QFile::setPermissions(ToQString(FolderOf(path)), QFile::ReadOwner | QFile::ExeOwner);
    CatalogueWindow& form = StartWith({Entry("../Docs/a.txt", "", "2", "0"), Entry("b", "", "1", "0")});
    for (int i = 0; i < 4; ++i)
        responder.AnswerMessage(MessageAnswer::First);
    {
        const NoPermissionOverride asUser;
        form.Controls().deleteButton->click();
    }
    QFile::setPermissions(ToQString(FolderOf(path)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form.Controls().databaseList->setCurrentRow(0);
    form.Controls().deleteButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Не удалось удалить файл \"") + path + "\"!");
    EXPECT_EQ(BytesAt(path), "kept\r\n");
    EXPECT_EQ(Catalogue(), "");
}

} // namespace
} // namespace tabulari
