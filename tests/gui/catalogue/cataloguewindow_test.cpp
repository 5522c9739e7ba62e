// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/catalogue/scramble.h"
#include "core/text/format.h"
#include "gui/catalogue/databasedialog.h"
#include "testing/windowtest.h"

namespace tabulari {
namespace {

using CatalogueWindowTest = WindowTest;

// Gives the bytes of a catalogue file with these lines, each ended by CR LF, the last one too.
std::string Lines(const TextList& lines)
{
    std::string bytes;
    for (const Text& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The order is file, PIN, method, sort. Only the file name goes through U; the other three are
// passed on as given.
Text Line(const char* file, const Text& pin, const char* method, const char* sort)
{
    return CatalogueLine({U(file), pin, method, sort});
}

int WorkAreaHeight()
{
    return QGuiApplication::primaryScreen()->availableGeometry().height();
}

// An item takes 13 pixels and the frame 4, up to half the work area rounded down. 22 items need
// 290 and fit under 300; 23 would need 303 and get 300. The cap holds even for an empty list: on a
// work area of 7 it gets 3 instead of 4.
TEST(CatalogueListHeight, ShowsEveryItemUpToHalfTheWorkArea)
{
    struct Case {
        int items, workArea, height;
    };
    const Case cases[] = {{0, 600, 4},    {1, 600, 17},   {10, 600, 134}, {22, 600, 290},
                          {23, 600, 300}, {30, 600, 300}, {5, 101, 50},   {0, 7, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueListHeight(c.items, c.workArea), c.height) << c.items << " on " << c.workArea;
}

TEST_F(CatalogueWindowTest, StartsWithoutACatalogueByCreatingAnEmptyOne)
{
    CatalogueWindow& form = Start();
    EXPECT_EQ(program.catalogue.cataloguePath, folder + "/Tabulari.txt");
    ASSERT_TRUE(Exists("Tabulari.txt"));
    EXPECT_EQ(Bytes("Tabulari.txt"), "");
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
    EXPECT_EQ(form.Controls().databaseList->geometry(), QRect(8, 8, 353, 4));
    EXPECT_EQ(form.size(), QSize(368, 86));
    EXPECT_EQ(form.windowTitle(), "Tabulari");
    EXPECT_TRUE(responder.infos.empty());
}

TEST_F(CatalogueWindowTest, PlacesTheSixButtonsBelowTheList)
{
    CatalogueWindow& form = Start();
    struct Expected {
        QPushButton* button;
        const char* caption;
        QRect geometry;
    };
    const Expected buttons[] = {
        {form.Controls().addButton, "Добавить", {8, 20, 75, 25}},
        {form.Controls().registerButton, "файл...", {86, 20, 39, 25}},
        {form.Controls().changeButton, "Изменить", {128, 20, 75, 25}},
        {form.Controls().deleteButton, "Удалить", {208, 20, 75, 25}},
        {form.Controls().openButton, "Открыть", {288, 20, 75, 25}},
        {form.Controls().filesButton, "Файлы...", {8, 53, 75, 25}},
    };
    for (const Expected& e : buttons) {
        EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.button->geometry(), e.geometry) << e.caption;
    }
    EXPECT_TRUE(form.Controls().openButton->isDefault());
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(CatalogueWindowTest, ListsEveryLineByItsShownNameAndFitsTenEntries)
{
    const TextList lines = {
        Line("Склад", "", "1", "0"),
        Line("..\\Docs\\a.xls", "", "3", "-1"),
        Line("D:\\Data\\b.xls", "", "3", "-1"),
        "no tag on this line",
        Line("e", "", "2", "0"),
        Line("f", "", "1", "0"),
        Line("g", "", "1", "0"),
        Line("h", "", "1", "0"),
        Line("i", "", "1", "0"),
        U("<База_данных файл='Последняя' способ='1'>"),
    };
    Write("Tabulari.txt", Lines(lines));
    CatalogueWindow& form = Start();
    EXPECT_EQ(program.catalogue.catalogueLines, lines);
    const char* shown[] = {"Склад", "a", "b", "", "e", "f", "g", "h", "i", "Последняя"};
    ASSERT_EQ(form.Controls().databaseList->count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(form.Controls().databaseList->item(i)->text(), QString::fromUtf8(shown[i])) << i;
    EXPECT_EQ(form.Controls().databaseList->height(), 134);
    EXPECT_EQ(form.height(), 216);
    EXPECT_EQ(form.Controls().filesButton->y(), 183);
    EXPECT_EQ(Bytes("Tabulari.txt"), Lines(lines)); // reading writes nothing
}

TEST_F(CatalogueWindowTest, NeverGrowsPastHalfTheWorkArea)
{
    ASSERT_EQ(WorkAreaHeight(), 600) << "the tests' screen is 800 x 600";
    TextList lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back(CatalogueLine({"db" + std::to_string(i), "", "1", "0"}));
    Write("Tabulari.txt", Lines(lines));
    CatalogueWindow& form = Start();
    EXPECT_EQ(form.Controls().databaseList->count(), 30);
    EXPECT_EQ(form.Controls().databaseList->height(), 300);
    EXPECT_EQ(form.height(), 382);
}

TEST_F(CatalogueWindowTest, EnterAndDoubleClickPressOpen)
{
    Write("Tabulari.txt", Lines({Line("a", "", "1", "0")}));
    CatalogueWindow& form = Start();
    QSignalSpy opened(form.Controls().openButton, &QPushButton::clicked);
    QTest::keyClick(form.Controls().databaseList, Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);
    QTest::mouseDClick(form.Controls().databaseList->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(opened.count(), 2);
}

// Fills the new-database dialog as a user would and presses "OK" or "Отмена".
std::function<int(QWidget*)> Answer(const char* name, const char* password, const char* again, int method,
                                    bool ok = true)
{
    return [=](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return 0;
        dialog->Controls().nameEdit->setText(QString::fromUtf8(name));
        dialog->Controls().passwordEdit->setText(QString::fromUtf8(password));
        dialog->Controls().passwordAgainEdit->setText(QString::fromUtf8(again));
        QRadioButton* radios[] = {dialog->Controls().columnFilesButton, dialog->Controls().tagLinesButton,
                                  dialog->Controls().workbookButton};
        radios[method - 1]->setChecked(true);
        (ok ? dialog->Controls().okButton : dialog->Controls().cancelButton)->click();
        return 0;
    };
}

TEST_F(CatalogueWindowTest, AddsADatabaseInMethod3)
{
    CatalogueWindow& form = Start();
    responder.AnswerModal([](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        EXPECT_EQ(dialog->windowTitle(), "Tabulari");
        EXPECT_EQ(dialog->Controls().nameLabel->text(),
                  QString::fromUtf8("Введите название новой базы данных:"));
        EXPECT_EQ(dialog->Controls().passwordLabel->text(),
                  QString::fromUtf8("Введите новый пароль этой базы данных для добавления:"));
        EXPECT_EQ(dialog->Controls().passwordAgainLabel->text(),
                  QString::fromUtf8("Введите еще раз новый пароль этой базы данных:"));
        for (QLineEdit* edit : {dialog->Controls().nameEdit, dialog->Controls().passwordEdit,
                                dialog->Controls().passwordAgainEdit}) {
            EXPECT_EQ(edit->text(), "");
            EXPECT_TRUE(edit->isEnabled());
        }
        EXPECT_TRUE(dialog->Controls().columnFilesButton->isChecked());
        return Answer("Опись", "", "", 3)(window);
    });
    form.Controls().addButton->click();

    EXPECT_TRUE(responder.infos.empty());
    ASSERT_TRUE(Exists(U("Опись.xml")));
    EXPECT_EQ(Bytes(U("Опись.xml")), "");
    EXPECT_EQ(Bytes("Tabulari.txt"), U("<База_данных файл=\"Опись\" PIN=\"\" способ=\"3\" сорт=\"0\">\r\n"));
    ASSERT_EQ(form.Controls().databaseList->count(), 1);
    EXPECT_EQ(form.Controls().databaseList->item(0)->text(), QString::fromUtf8("Опись"));
    EXPECT_EQ(form.Controls().databaseList->height(), 17);
    EXPECT_EQ(form.height(), 99);
    EXPECT_EQ(program.catalogue.catalogueLines,
              TextList{U("<База_данных файл=\"Опись\" PIN=\"\" способ=\"3\" сорт=\"0\">")});
}

TEST_F(CatalogueWindowTest, AddsProtectedDatabasesBehindTheEarlierOnes)
{
    const Text earlier = Line("Склад", "", "1", "0");
    Write("Tabulari.txt", earlier + "\n");
    CatalogueWindow& form = Start();
    responder.AnswerModal(Answer("Касса", "Пароль1", "Пароль1", 2));
    responder.AnswerModal(Answer("Kniga", "my pass", "my pass", 1));
    form.Controls().addButton->click();
    form.Controls().addButton->click();

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(Bytes(U("Касса.txt")), "");
    EXPECT_EQ(Bytes("Kniga.txt"), "");
    const Text kassa = CatalogueLine({U("Касса"), Scramble(1, U("Пароль1"), true), "2", "0"});
    const Text kniga = CatalogueLine({"Kniga", Scramble(1, "my pass", true), "1", "0"});
    EXPECT_EQ(Bytes("Tabulari.txt"), Lines({earlier, kassa, kniga}));
    EXPECT_EQ(program.catalogue.catalogueLines, (TextList{earlier, kassa, kniga}));
    ASSERT_EQ(form.Controls().databaseList->count(), 3);
    EXPECT_EQ(form.Controls().databaseList->item(1)->text(), QString::fromUtf8("Касса"));
    EXPECT_EQ(form.Controls().databaseList->item(2)->text(), "Kniga");
    EXPECT_EQ(form.height(), 13 * 3 + 4 + 82);
}

TEST_F(CatalogueWindowTest, CancelOrAnEmptyNameAddsNothingAndKeepsNothingOfTheAnswer)
{
    CatalogueWindow& form = Start();
    responder.AnswerModal(Answer("Склад", "a", "a", 2, false));
    responder.AnswerModal(Answer("", "a", "a", 3));
    form.Controls().addButton->click();
    form.Controls().addButton->click();
    // The next new database is offered one file per column again, whatever the answers before chose.
    bool offeredColumnFiles = false;
    responder.AnswerModal([&](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        offeredColumnFiles = dialog != nullptr && dialog->Controls().columnFilesButton->isChecked();
        if (dialog != nullptr)
            dialog->Controls().cancelButton->click();
        return 0;
    });
    form.Controls().addButton->click();
    EXPECT_TRUE(offeredColumnFiles);

    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(FilesInFolder(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(Bytes("Tabulari.txt"), "");
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
}

TEST_F(CatalogueWindowTest, RefusesANameAlreadyInTheCatalogue)
{
    const std::string catalogue = Lines({Line("склад", "", "1", "0")});
    Write("Tabulari.txt", catalogue);
    CatalogueWindow& form = Start();
    responder.AnswerModal(Answer("Склад", "", "", 3));
    form.Controls().addButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].caption, "Tabulari");
    EXPECT_EQ(responder.infos[0].text,
              U("База данных \"Склад\" имеется в списке!\rВведите другое название."));
    EXPECT_EQ(FilesInFolder(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(Bytes("Tabulari.txt"), catalogue);
    EXPECT_EQ(form.Controls().databaseList->count(), 1);
}

TEST_F(CatalogueWindowTest, MismatchedPasswordsAddTheDatabaseWithoutPasswordAsTheMessageSays)
{
    CatalogueWindow& form = Start();
    responder.AnswerModal(Answer("Склад", "abc", "abd", 2));
    form.Controls().addButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Пароли не совпали!\rБаза данных \"Склад\" не защищена.\rЧтобы установить пароль еще раз, "
                "нажмите на кнопку \"Изменить\"."));
    EXPECT_EQ(Bytes(U("Склад.txt")), "");
    EXPECT_EQ(Bytes("Tabulari.txt"), Lines({Line("Склад", "", "2", "0")}));
    ASSERT_EQ(form.Controls().databaseList->count(), 1);
    EXPECT_EQ(form.Controls().databaseList->item(0)->text(), QString::fromUtf8("Склад"));
}

// Every item is as wide as the list and no wider, so a long name ends in "…" at its edge.
void ExpectItemsCutAtTheEdge(const QListWidget& list)
{
    // Lets pending layout and resize events run first; before that the item and viewport widths
    // may still be those of the earlier state.
    QCoreApplication::processEvents();
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.visualItemRect(list.item(i)).width(), list.viewport()->width()) << i;
    // A maximum of 0 means there is nothing to scroll sideways, which holds whether or not the bar
    // is shown.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
}

TEST_F(CatalogueWindowTest, ALongNameIsCutAtTheListsEdgeWithoutAHorizontalScrollBar)
{
    const std::string longName(90, 'W');
    Write("Tabulari.txt", Lines({Line("a", "", "1", "0"), Line("b", "", "1", "0")}));
    CatalogueWindow& form = Start();
    form.show();
    // Added during the run behind short names, and again after a restart.
    responder.AnswerModal(Answer(longName.c_str(), "", "", 1));
    form.Controls().addButton->click();
    ASSERT_EQ(form.Controls().databaseList->count(), 3);
    EXPECT_EQ(form.Controls().databaseList->item(2)->text(), QString::fromStdString(longName));
    ExpectItemsCutAtTheEdge(*form.Controls().databaseList);

    forms.reset();
    CatalogueWindow& again = Start();
    again.show();
    ASSERT_EQ(again.Controls().databaseList->count(), 3);
    ExpectItemsCutAtTheEdge(*again.Controls().databaseList);
}

TEST_F(CatalogueWindowTest, ANameOutsideTheCodePageIsRefusedQuotingWhatWasTyped)
{
    CatalogueWindow& form = Start();
    bool stayedOpen = false;
    responder.AnswerModal([&](QWidget* window) {
        Answer("数据库", "", "", 1)(window);
        stayedOpen = window->isVisible();
        return 0;
    });
    form.Controls().addButton->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].shown,
              QString::fromUtf8("Название \"数据库\" не годится для имени файла!\nЗнаков "
                                "数 据 库 нет в кодировке Windows-1251.\nВведите "
                                "другое название."));
    EXPECT_EQ(FilesInFolder(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
}

TEST_F(CatalogueWindowTest, RefusesNamesThatCannotBeAFileName)
{
    CatalogueWindow& form = Start();
    // "日本" has no Windows-1251 form: it arrives as "??".
    const char* names[] = {"a.b", "a/b", "a\\b", "a:b", "a*b", "a\"b", "a<b>", "a|b", ".hidden", "日本"};
    for (const char* name : names) {
        responder.infos.clear();
        responder.AnswerModal(Answer(name, "", "", 1));
        form.Controls().addButton->click();
        ASSERT_EQ(responder.infos.size(), 1u) << name;
        EXPECT_NE(responder.infos[0].text.find(U("не годится для имени файла")), Text::npos) << name;
    }
    EXPECT_EQ(FilesInFolder(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(Bytes("Tabulari.txt"), "");
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
}

TEST_F(CatalogueWindowTest, NeverEmptiesAFileAlreadyThere)
{
    Write(U("Склад.txt"), "kept\r\n");
    Write(U("касса.txt"), "kept too\r\n");
    CatalogueWindow& form = Start();
    responder.AnswerModal(Answer("Склад", "", "", 1));
    responder.AnswerModal(Answer("Касса", "", "", 2)); // blind to case, as the file system was
    responder.AnswerModal(Answer("Склад", "", "", 3)); // another extension: no clash
    form.Controls().addButton->click();
    form.Controls().addButton->click();
    form.Controls().addButton->click();

    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[0].text, FormatText(U("Файл \"%s\" уже существует!\rЧтобы не стереть его, "
                                                    "введите другое название."),
                                                  {PathOf(U("Склад.txt"))}));
    EXPECT_NE(responder.infos[1].text.find(PathOf(U("Касса.txt"))), Text::npos);
    EXPECT_EQ(Bytes(U("Склад.txt")), "kept\r\n");
    EXPECT_EQ(Bytes(U("касса.txt")), "kept too\r\n");
    EXPECT_EQ(Bytes(U("Склад.xml")), "");
    EXPECT_EQ(Bytes("Tabulari.txt"), Lines({Line("Склад", "", "3", "0")}));
}

TEST_F(CatalogueWindowTest, RefusesPasswordsThatCouldNeverBeTypedBack)
{
    CatalogueWindow& form = Start();
    for (const char* password : {"abc!", " abc", "abc ", "ёлка"}) {
        responder.infos.clear();
        responder.AnswerModal(Answer("Склад", password, password, 1));
        form.Controls().addButton->click();
        ASSERT_EQ(responder.infos.size(), 1u) << password;
        EXPECT_NE(responder.infos[0].text.find(U("Такой пароль нельзя будет ввести снова!")), Text::npos);
    }
    EXPECT_EQ(FilesInFolder(), QStringList{"Tabulari.txt"});
    EXPECT_EQ(Bytes("Tabulari.txt"), "");
}

// A password refused for its spaces at the ends keeps the dialog open with everything else typed in it.
TEST_F(CatalogueWindowTest, ARefusedPasswordKeepsTheDialogOpenWithTheOtherFields)
{
    CatalogueWindow& form = Start();
    bool keptOpen = false;
    QString nameKept;
    bool methodKept = false;
    responder.AnswerModal([&](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        if (dialog == nullptr)
            return 0;
        dialog->Controls().nameEdit->setText(QString::fromUtf8("Склад"));
        dialog->Controls().passwordEdit->setText(" abc");
        dialog->Controls().passwordAgainEdit->setText(" abc");
        dialog->Controls().tagLinesButton->setChecked(true);
        dialog->Controls().okButton->click();
        keptOpen = dialog->isVisible();
        nameKept = dialog->Controls().nameEdit->text();
        methodKept = dialog->Controls().tagLinesButton->isChecked();
        dialog->Controls().passwordEdit->setText("abc");
        dialog->Controls().passwordAgainEdit->setText("abc");
        dialog->Controls().okButton->click();
        return 0;
    });
    form.Controls().addButton->click();

    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(nameKept, QString::fromUtf8("Склад"));
    EXPECT_TRUE(methodKept);
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_NE(responder.infos[0].text.find(U("Такой пароль нельзя будет ввести снова!")), Text::npos);
    EXPECT_EQ(Bytes("Tabulari.txt"), Lines({Line("Склад", Scramble(1, "abc", true), "2", "0")}));
    EXPECT_EQ(form.Controls().databaseList->count(), 1);
}

} // namespace
} // namespace tabulari
