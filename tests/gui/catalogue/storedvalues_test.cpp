// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Catalogue values that hold quotes or line breaks: kept so that they read back, or refused at once.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/text/format.h"
#include "testing/operationstest.h"
#include "testing/refusaltexts.h"

namespace tabulari {
namespace {

using StoredValues = OperationsTest;

TEST_F(StoredValues, AFileValueWithADoubleQuoteReadsBackAfterRegisterAndChange)
{
    MakeFolderBeside("Do\"cs");
    WriteAt(Beside("Do\"cs/Old.xls"), "workbook\r\n");
    CatalogueWindow& form = StartWith({});
    responder.AnswerOpenFile(Beside("Do\"cs/Old.xls"));
    responder.AnswerModal(Answer(nullptr, "pw", "pw", 3));
    form.Controls().registerButton->click();
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Catalogue(), LinesBytes({U("<База_данных файл='../Do\"cs/Old.xls' PIN=\"") +
                                       Scramble(1, "pw", true) + U("\" способ=\"3\" сорт=\"-1\">")}));

    // "Изменить" builds the whole line anew: the value and the PIN after it must survive.
    responder.AnswerInput({"pw"});
    responder.AnswerModal(Answer("New", "pw", "pw", 3));
    form.Controls().databaseList->setCurrentRow(0);
    form.Controls().changeButton->click();
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(BytesAt(Beside("Do\"cs/New.xls")), "workbook\r\n");
    TextList lines;
    ASSERT_TRUE(LoadLines(lines, PathOf("Tabulari.txt")));
    CatalogueEntry entry;
    ASSERT_TRUE(ReadEntry(lines, 0, entry));
    EXPECT_EQ(entry.file, "../Do\"cs/New.xls");
    EXPECT_EQ(entry.pin, Scramble(1, "pw", true));
    EXPECT_EQ(entry.method, "3");
    EXPECT_EQ(entry.sort, "-1");
    EXPECT_EQ(Items(form), QStringList{"New"});
}

// Each way a file value gets into the catalogue, given one that could not be read back as it was.
TEST_F(StoredValues, AValueThatCouldNotBeReadBackIsRefusedAtEveryCatalogueEntryPoint)
{
    MakeFolderBeside("Do\"cs");
    WriteAt(Beside("Do\"cs/Old.xls"), "workbook\r\n");
    MakeFolderBeside("Docs");
    WriteAt(Beside("Docs/a'b\"c.xml"), "workbook\r\n");
    WriteAt(Beside("Docs/a\nb.xml"), "workbook\r\n");
    const TextList catalogue = {Entry("../Do\"cs/Old.xls", "", "3", "-1")};
    struct Case {
        const char* what;
        std::function<void(CatalogueWindow&)> act;
        const char* message;
        Text value;
    };
    const Case cases[] = {
        {"new database with a line break",
         [&](CatalogueWindow& form) {
             responder.AnswerModal(Answer("a\nb", nullptr, nullptr, 1));
             form.Controls().addButton->click();
         },
         kLineBreak, "a\nb"},
        {"new database with both quotes",
         [&](CatalogueWindow& form) {
             responder.AnswerModal(Answer("a'b\"c", nullptr, nullptr, 1));
             form.Controls().addButton->click();
         },
         kBothQuotes, "a'b\"c"},
        {"register with both quotes",
         [&](CatalogueWindow& form) {
             responder.AnswerOpenFile(Beside("Docs/a'b\"c.xml"));
             responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 3));
             form.Controls().registerButton->click();
         },
         kBothQuotes, "../Docs/a'b\"c.xml"},
        {"register with a line break",
         [&](CatalogueWindow& form) {
             responder.AnswerOpenFile(Beside("Docs/a\nb.xml"));
             responder.AnswerModal(Answer(nullptr, nullptr, nullptr, 3));
             form.Controls().registerButton->click();
         },
         kLineBreak, "../Docs/a\nb.xml"},
        {"change to a name with an apostrophe in a folder with a double quote",
         [&](CatalogueWindow& form) {
             responder.AnswerModal(Answer("O'Neil", nullptr, nullptr, 3));
             form.Controls().changeButton->click();
         },
         kBothQuotes, "../Do\"cs/O'Neil.xls"},
    };
    CatalogueWindow& form = StartWith(catalogue);
    for (const Case& c : cases) {
        responder.infos.clear();
        c.act(form);
        ASSERT_EQ(responder.infos.size(), 1u) << c.what;
        EXPECT_EQ(responder.infos[0].text, FormatText(U(c.message), {c.value, "\r"})) << c.what;
        EXPECT_EQ(Catalogue(), LinesBytes(catalogue)) << c.what;
        EXPECT_EQ(Items(form), QStringList{"Old"}) << c.what;
    }
    EXPECT_EQ(ProgramFiles(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(BytesAt(Beside("Do\"cs/Old.xls")), "workbook\r\n");
}

} // namespace
} // namespace tabulari
