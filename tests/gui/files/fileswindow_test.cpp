// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Файлы...": the files window lists a database's files and copies them into a folder the user picks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "core/text/format.h"
#include "gui/dialogs/folderpicker.h"
#include "testing/modalanswer.h"
#include "testing/nooverride.h"
#include "testing/operationstest.h"
#include "testing/progressstop.h"
#include "testing/temporaryhome.h"

namespace tabulari {
namespace {

class FilesWindowTest : public OperationsTest
{
protected:
    // Presses "Файлы..." and lets `drive` work on the files window while it is shown.
    void ShowFiles(CatalogueWindow& form, std::function<void(FilesWindow&)> drive,
                   test::ScriptedResponder* answering = nullptr)
    {
        (answering != nullptr ? *answering : responder).AnswerModal([drive](QWidget* window) {
            if (auto* files = test::As<FilesWindow>(window))
                drive(*files);
            return 0;
        });
        form.Controls().filesButton->click();
    }

    static QStringList Listed(const FilesWindow& files)
    {
        QStringList names;
        for (int i = 0; i < files.Controls().fileList->count(); ++i)
            names << files.Controls().fileList->item(i)->text();
        return names;
    }

    // A method 1 main file naming these column files, one header line each.
    void WriteColumns(const char* mainFile, const TextList& columnFiles)
    {
        // One column for each name, with no record lines after them. The files themselves are not
        // created: a test writes those it wants to be found.
        TextList lines;
        for (const Text& name : columnFiles)
            lines.push_back(HeaderLine("c", name, "64"));
        Write(mainFile, LinesBytes(lines));
    }

    // Sorted by name, so the expected lists are in that order and not in the order of copying.
    // Subfolders are left out, and hidden files too, as QDir lists those only when asked.
    QStringList FilesIn(const Text& path) const
    {
        return QDir(ToQString(path)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(FilesWindowTest, Methods2And3ListTheirMainFile)
{
    MakeFolderBeside("Docs");
    CatalogueWindow& form =
        StartWith({Entry("Касса", "", "2", "0"), Entry("../Docs/Прайс.xls", "", "3", "-1")});
    QStringList listed[2];
    QString captions[2];
    OpenDatabase shown;
    for (int row : {0, 1}) {
        form.Controls().databaseList->setCurrentRow(row);
        ShowFiles(form, [&](FilesWindow& files) {
            listed[row] = Listed(files);
            captions[row] = files.windowTitle();
            shown = files.ShownDatabase();
        });
    }
    EXPECT_EQ(listed[0], QStringList{Q("Касса.txt")});
    EXPECT_EQ(listed[1], QStringList{Q("Прайс.xls")});
    EXPECT_EQ(captions[0], Q("Касса"));
    EXPECT_EQ(captions[1], Q("Прайс"));
    EXPECT_EQ(shown.tablePath, Beside("Docs/Прайс.xls"));
    EXPECT_EQ(shown.method, StorageMethod::Workbook);
}

TEST_F(FilesWindowTest, Method1ListsItsMainFileThenItsColumnFilesInOrderButNoneFromOutsideTheProgramFolder)
{
    WriteColumns("a.txt", {"c1.txt", "", "c0.txt", "../out.txt", "/etc/passwd", "sub\\c2.txt"});
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    QStringList listed;
    QRect list, button1, button2, label;
    QSize size;
    ShowFiles(form, [&](FilesWindow& files) {
        listed = Listed(files);
        list = files.Controls().fileList->geometry();
        button1 = files.Controls().copyButton->geometry();
        button2 = files.Controls().copyAllButton->geometry();
        label = QRect(files.Controls().listLabel->pos(), QSize());
        size = files.size();
        EXPECT_EQ(files.Controls().listLabel->text(), Q("Список файлов, подключаемых к этой базе данных:"));
        EXPECT_EQ(files.Controls().copyButton->text(), Q("Скопировать"));
        EXPECT_EQ(files.Controls().copyAllButton->text(), Q("Скопировать все"));
        EXPECT_EQ(files.font().pixelSize(), 11);
    });
    EXPECT_EQ(listed, (QStringList{"a.txt", "c1.txt", "", "c0.txt", "sub\\c2.txt"}));
    EXPECT_EQ(label.topLeft(), QPoint(8, 8));
    EXPECT_EQ(list, QRect(8, 24, 273, 5 * 13 + 4));
    EXPECT_EQ(button1, QRect(32, 24 + 69 + 8, 105, 25));
    EXPECT_EQ(button2, QRect(144, 24 + 69 + 8, 105, 25));
    EXPECT_EQ(size, QSize(290, 101 + 25 + 8));
}

TEST_F(FilesWindowTest, NeverGrowsPastHalfTheWorkAreaAndAnEmptyTableListsItsMainFile)
{
    TextList forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back("c" + std::to_string(i) + ".txt");
    WriteColumns("a.txt", forty);
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0"), Entry("empty", "", "1", "0")});
    int count = 0;
    int listHeight = 0;
    int height = 0;
    ShowFiles(form, [&](FilesWindow& files) {
        count = files.Controls().fileList->count();
        listHeight = files.Controls().fileList->height();
        height = files.height();
    });
    EXPECT_EQ(count, 41);
    EXPECT_EQ(listHeight, 300);
    EXPECT_EQ(height, 24 + 300 + 8 + 25 + 8);

    // No columns: only the main file, which "Скопировать все" copies.
    Write("empty.txt", "");
    MakeFolderBeside("Target");
    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [&](FilesWindow& files) {
        count = files.Controls().fileList->count();
        listHeight = files.Controls().fileList->height();
        files.Controls().copyAllButton->click();
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(listHeight, 13 + 4);
    EXPECT_EQ(responder.folders.size(), 1u);
    EXPECT_EQ(FilesIn(Beside("Target")), QStringList{"empty.txt"});
}

TEST_F(FilesWindowTest, CopiesTheSelectedFileWholeBlockAfterBlock)
{
    std::string big(150000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 23);
    WriteColumns("a.txt", {"c0.txt", "c1.txt"});
    Write("c0.txt", "small\r\n");
    Write("c1.txt", big);
    MakeFolderBeside("Target");
    WriteAt(Beside("Target/c1.txt"), "replaced after asking");
    CatalogueWindow& form = StartWith({Entry("a", Scramble(1, "pw", true), "1", "0")});
    responder.AnswerInput({"pw"});
    responder.AnswerFolder(Beside("Target"));
    responder.AnswerMessage(MessageAnswer::First);
    ShowFiles(form, [](FilesWindow& files) {
        files.Controls().copyButton->click(); // nothing selected: no folder asked
        files.Controls().fileList->setCurrentRow(2);
        files.Controls().copyButton->click();
    });

    EXPECT_EQ(responder.inputs[0].prompts,
              TextList{U("Введите пароль базы данных \"a\" для показа файлов (и их копирования)")});
    ASSERT_EQ(responder.folders.size(), 1u);
    EXPECT_EQ(responder.folders[0].caption, "");
    EXPECT_EQ(responder.folders[0].text, "");
    EXPECT_EQ(responder.folders[0].folder, "");
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("В папку \"") + Beside("Target") + U("\" скопированы файлы:\rc1.txt"));
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text,
              U("Файл \"") + Beside("Target/c1.txt") + U("\" уже существует.") + "\r" + U("Заменить его?"));
    EXPECT_EQ(FilesIn(Beside("Target")), QStringList{"c1.txt"});
    EXPECT_EQ(BytesAt(Beside("Target/c1.txt")), big);
}

TEST_F(FilesWindowTest, ADoubleClickCopiesLikeTheButton)
{
    WriteColumns("a.txt", {"c0.txt"});
    Write("c0.txt", "cells\r\n");
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [](FilesWindow& files) {
        QListWidget* list = files.Controls().fileList;
        const QPoint centre = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    });
    EXPECT_EQ(BytesAt(Beside("Target/c0.txt")), "cells\r\n");
}

TEST_F(FilesWindowTest, CopyAllNamesOnceTheFilesThatCouldNotBeCopied)
{
    WriteColumns("a.txt", {"c0.txt", "missing.txt", "", "c2.txt"});
    Write("c0.txt", "zero\r\n");
    Write("c2.txt", "two\r\n");
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [](FilesWindow& files) { files.Controls().copyAllButton->click(); });

    EXPECT_EQ(FilesIn(Beside("Target")), (QStringList{"a.txt", "c0.txt", "c2.txt"}));
    EXPECT_EQ(BytesAt(Beside("Target/c2.txt")), "two\r\n");
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Не удалось скопировать в папку \"") + Beside("Target") +
                                           U("\" файлы:\rmissing.txt: файла нет"));
}

TEST_F(FilesWindowTest, ACopyStoppedHalfwaySaysSoAndLeavesNoPartOfTheFile)
{
    WriteColumns("a.txt", {"c0.txt", "c1.txt"});
    Write("c0.txt", "zero\r\n");
    Write("c1.txt", std::string(4 * 61440, 'x'));
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [](FilesWindow& files) {
        // An eighth of a second a look: the progress window shows in the last file, and the user stops it as
        // soon as it repaints.
        files.SetClock(test::StoppingClock(std::chrono::milliseconds(125)));
        files.Controls().copyAllButton->click();
    });
    EXPECT_EQ(FilesIn(Beside("Target")), (QStringList{"a.txt", "c0.txt"}));
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Копирование прервано: файл \"c1.txt\" не скопирован.\rВ папку \"") +
                                           Beside("Target") + U("\" скопированы файлы:\ra.txt\rc0.txt"));
}

// A responder that notes, at each message, whether a progress window is on the screen.
class ProgressWatchingResponder : public test::ScriptedResponder
{
public:
    void Info(const Text& caption, const Text& text) override
    {
        progressShown.push_back(test::ShownProgressWindow() != nullptr);
        ScriptedResponder::Info(caption, text);
    }
    std::vector<bool> progressShown;
};

// The copy's progress window goes before its result is told, whether the copy ended or was stopped.
TEST_F(FilesWindowTest, TheResultOfALongCopyIsToldWithItsProgressWindowGone)
{
    WriteColumns("a.txt", {"c0.txt"});
    Write("c0.txt", std::string(8 * 61440, 'x'));
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    // What an earlier test queued to press "Прервать" is done with before this one's windows show.
    QCoreApplication::processEvents();
    const auto stepping = [] {
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        return SteadyNow([now] { return *now += std::chrono::milliseconds(125); });
    };
    struct Case {
        const char* what;
        SteadyNow clock;
        const char* told;
    };
    const Case cases[] = {
        {"ended", stepping(), "В папку"},
        {"stopped", test::StoppingClock(std::chrono::milliseconds(125)), "Копирование прервано"},
    };
    for (const Case& c : cases) {
        ProgressWatchingResponder watching;
        watching.AnswerFolder(Beside("Target"));
        // The first copy left c0.txt there: replacing it is asked first.
        if (c.what == std::string("stopped"))
            watching.AnswerMessage(MessageAnswer::First);
        bool progressSeen = false;
        ShowFiles(
            form,
            [&](FilesWindow& files) {
                files.SetClock([&, clock = c.clock] {
                    progressSeen = progressSeen || test::ShownProgressWindow() != nullptr;
                    return clock();
                });
                files.Controls().fileList->setCurrentRow(1);
                files.Controls().copyButton->click();
                // The clock looks at this case's state: the window keeps none of it.
                files.SetClock({});
            },
            &watching);
        // A stop is pressed in the progress window: it was shown then.
        EXPECT_TRUE(progressSeen || c.what == std::string("stopped")) << c.what;
        ASSERT_EQ(watching.infos.size(), 1u) << c.what;
        EXPECT_EQ(watching.infos[0].text.rfind(U(c.told), 0), 0u) << c.what << ToUtf8(watching.infos[0].text);
        // A stopping clock's presses still queued press nothing later.
        QCoreApplication::processEvents();
        EXPECT_EQ(watching.progressShown, std::vector<bool>{false}) << c.what;
    }
}

// The catalogue tells which files are other databases': unreadable after the window opened, it stops the
// copy before anything is written, and says why.
TEST_F(FilesWindowTest, ACatalogueThatCannotBeReadStopsTheCopy)
{
    Write("a.txt", "one\r\n");
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "2", "0")});
    responder.AnswerFolder(Beside("Target"));
    QFile::setPermissions(NativeOf("Tabulari.txt"), {});
    {
        const NoPermissionOverride asUser;
        ShowFiles(form, [](FilesWindow& files) { files.Controls().copyAllButton->click(); });
    }
    QFile::setPermissions(NativeOf("Tabulari.txt"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(FilesIn(Beside("Target")).isEmpty());
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Не удалось прочитать каталог \"") + PathOf("Tabulari.txt") +
                                           U("\": нет прав доступа.\rФайлы не скопированы."));
}

// Every file would be its own copy there: the user is told so, and no file is touched.
TEST_F(FilesWindowTest, CopyingIntoTheProgramFolderItselfIsToldAndLeavesEveryFileAsItWas)
{
    WriteColumns("a.txt", {"c0.txt", "c1.txt"});
    Write("c0.txt", "zero\r\n");
    Write("c1.txt", std::string(70000, 'x'));
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0"), Entry("b", "", "2", "0")});
    Write("b.txt", "method two\r\n");
    responder.AnswerFolder(folder);
    ShowFiles(form, [](FilesWindow& files) { files.Controls().copyAllButton->click(); });
    form.Controls().databaseList->setCurrentRow(1);
    responder.AnswerFolder(folder);
    ShowFiles(form, [](FilesWindow& files) { files.Controls().copyAllButton->click(); });

    ASSERT_EQ(responder.infos.size(), 2u);
    for (const auto& info : responder.infos)
        EXPECT_EQ(info.text, FormatText(U("Папка \"%s\" - это папка программы, в которой хранятся базы "
                                          "данных.\rФайлы не скопированы: выберите другую папку."),
                                        {folder}));
    EXPECT_EQ(Bytes("c0.txt"), "zero\r\n");
    EXPECT_EQ(Bytes("c1.txt"), std::string(70000, 'x'));
    EXPECT_EQ(Bytes("b.txt"), "method two\r\n");
    EXPECT_EQ(ProgramFiles(), (QStringList{"Tabulari.txt", "a.txt", "b.txt", "c0.txt", "c1.txt"}));
}

TEST_F(FilesWindowTest, AMainFileOutsideTheProgramFolderIsCopiedFromWhereItLies)
{
    MakeFolderBeside("Docs");
    MakeFolderBeside("Target");
    WriteAt(Beside("Docs/b.xls"), "the database\r\n");
    Write("b.xls", "a stranger of the same name\r\n");
    CatalogueWindow& form = StartWith({Entry("../Docs/b.xls", "", "3", "-1")});
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [](FilesWindow& files) {
        files.Controls().fileList->setCurrentRow(0);
        files.Controls().copyButton->click();
    });
    EXPECT_EQ(BytesAt(Beside("Target/b.xls")), "the database\r\n");
}

TEST_F(FilesWindowTest, AnEmptyFolderFromThePickerIsNoFolderToCopyInto)
{
    const char* const name = "tabulari-files-window-test.txt";
    WriteColumns("a.txt", {name});
    Write(name, "column\r\n");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    responder.AnswerFolder("");
    responder.AnswerFolder("");
    ShowFiles(form, [](FilesWindow& files) {
        files.Controls().fileList->setCurrentRow(0);
        files.Controls().copyButton->click();
        files.Controls().copyAllButton->click();
    });

    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(responder.infos[0].text, U("Папка не выбрана!\rФайлы не скопированы."));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/") + name));
}

// The folder picker's own window answers; every other question goes to the script.
class RealPicker : public test::ScriptedResponder
{
public:
    bool PickFolder(const Text& caption, const Text& text, Text& folder) override
    {
        // Notes the question in the script's record before the real window opens.
        asked.push_back("folder");
        return PickFolderWindow(caption, text, folder);
    }
};

TEST_F(FilesWindowTest, OkWithoutAFolderOrCancelInThePickerCopiesNothing)
{
    const char* const name = "tabulari-files-window-test.txt";
    WriteColumns("a.txt", {name});
    Write(name, "column\r\n");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    const test::TemporaryHome home(true);
    RealPicker picker;
    for (const char* button : {"ok", "cancel"}) {
        ShowFiles(
            form,
            [button](FilesWindow& files) {
                test::WhenModal([button](QWidget* window) {
                    // The picker starts with the desktop selected: the user takes the selection away.
                    window->findChild<QTreeView*>(QStringLiteral("tree"))->selectionModel()->clear();
                    auto* pressed = window->findChild<QPushButton*>(QString::fromLatin1(button));
                    ASSERT_NE(pressed, nullptr);
                    pressed->click();
                });
                files.Controls().copyAllButton->click();
            },
            &picker);
    }

    ASSERT_EQ(picker.infos.size(), 1u);
    EXPECT_EQ(picker.infos[0].text, U("Папка не выбрана!\rФайлы не скопированы."));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/") + name));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(name)));
    EXPECT_TRUE(QDir(home.Desktop()).isEmpty());
}

// The picker starts at the desktop, or at home where there is no desktop: "OK" there copies every file.
TEST_F(FilesWindowTest, CopyAllIntoWhereThePickerStartsWithOrWithoutADesktop)
{
    WriteColumns("a.txt", {"c0.txt"});
    Write("c0.txt", "cells\r\n");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    for (const bool withDesktop : {true, false}) {
        const test::TemporaryHome home(withDesktop);
        RealPicker picker;
        ShowFiles(
            form,
            [](FilesWindow& files) {
                test::WhenModal(
                    [](QWidget* window) { window->findChild<QPushButton*>(QStringLiteral("ok"))->click(); });
                files.Controls().copyAllButton->click();
            },
            &picker);
        const Text target = FromQString(withDesktop ? home.Desktop() : home.Path());
        ASSERT_EQ(picker.infos.size(), 1u) << withDesktop;
        EXPECT_EQ(picker.infos[0].text, U("В папку \"") + target + U("\" скопированы файлы:\ra.txt\rc0.txt"));
        EXPECT_EQ(FilesIn(target), (QStringList{"a.txt", "c0.txt"})) << withDesktop;
        EXPECT_EQ(BytesAt(target + "/a.txt"), Bytes("a.txt"));
        EXPECT_EQ(BytesAt(target + "/c0.txt"), "cells\r\n");
    }
}

// The column file names come from the same reader as the table's: entities decoded, and no name taken
// from the lines after the header.
TEST_F(FilesWindowTest, Method1ListsItsFilesAsTheTableReaderNamesThem)
{
    const Text odd = "it's \"x\" & y.txt";
    Write("a.txt", LinesBytes({HeaderLine("c", odd, "64"), HeaderLine("d", "c1.txt", "64"),
                               U("<Запись поле000=\"1\">"), HeaderLine("e", "after.txt", "64")}));
    Write(odd, "odd\r\n");
    Write("c1.txt", "one\r\n");
    MakeFolderBeside("Target");
    CatalogueWindow& form = StartWith({Entry("a", "", "1", "0")});
    QStringList listed;
    responder.AnswerFolder(Beside("Target"));
    ShowFiles(form, [&](FilesWindow& files) {
        listed = Listed(files);
        files.Controls().copyAllButton->click();
    });
    EXPECT_EQ(listed, (QStringList{"a.txt", ToQString(odd), "c1.txt"}));
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("В папку \"") + Beside("Target") + U("\" скопированы файлы:\ra.txt\r") + odd + "\rc1.txt");
    EXPECT_EQ(BytesAt(Beside("Target/") + odd), "odd\r\n");
    EXPECT_EQ(ReadBack(Beside("Target/a.txt"), StorageMethod::ColumnFiles).columnFiles,
              (TextList{odd, "c1.txt"}));
}

} // namespace
} // namespace tabulari
