// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor writes only over what it read whole, and only while it is still the file it read: a file not
// read whole is asked about before the editor shows, a file another program changed since is asked about
// before the next write, and a workbook open in another program is asked about before it is opened.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <QFile>
#include <QLineEdit>
#include <QSysInfo>

#include "core/text/format.h"
#include "core/text/paths.h"
#include "platform/officelock.h"
#include "testing/editortest.h"

namespace tabulari {
namespace {

class ReadWhole : public EditorTest
{
protected:
    // A file of `bytes` in the program folder, in the catalogue by `name` with `method` and no sort column.
    void Register(const Text& name, const Text& method, const std::string& bytes)
    {
        Put(EntryPath(name, MethodOf(method), folder), bytes);
        AddToCatalogue({name, "", method, "-1"});
    }
    static void Put(const Text& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Another program saving the file as editors do: a new file renamed over the old one.
    static void SavedElsewhere(const Text& path, const std::string& bytes)
    {
        Put(path + ".tmp", bytes);
        ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0);
    }
    static Text Question(const Text& path, const Text& lost)
    {
        return FormatText(U("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                            "останется:%s%sПродолжить?"),
                          {path, lost, "\r"});
    }
    // Adds a row of `texts` as the user does.
    static void AddRow(EditorWindow& form, const TextList& texts)
    {
        for (std::size_t c = 0; c < texts.size(); ++c)
            form.Controls().fieldEdits[c]->setText(ToQString(texts[c]));
        form.AddRow();
    }
};

std::string Cp1251Bytes(const char* utf8)
{
    return FromUtf8(utf8);
}

// What another program left, how it opens and what the question names. "Нет" and closing the question
// open nothing and write nothing; "Да" opens what was read, and the first change writes it.
TEST_F(ReadWhole, AFileNotReadWholeIsAskedAboutBeforeTheEditorShows)
{
    const std::string header = Cp1251Bytes("<Поле название=\"Город\" файл=\"a.txt\" ширина=\"200\">\r\n");
    // Saved again by an editor in UTF-8 with LF: the tag names no longer match.
    const std::string utf8Header = "<Поле название=\"Город\" файл=\"a.txt\" ширина=\"200\">";
    const struct {
        const char* what;
        Text method;
        std::string bytes;
        Text lost;
    } cases[] = {
        {"a shopping list registered as method 1", "1", "milk\r\nbread\r\n",
         U("\rстрок, которые не являются строками таблицы: 2 (первая из них, строка 1: \"milk\").")},
        {"method 2 saved again in UTF-8 with LF", "2", utf8Header + "\n<Запись поле000=\"Тула\">\n",
         U("\rстрок, которые не являются строками таблицы: 2 (первая из них, строка 1: \"") + utf8Header +
             "\")."},
        {"method 2 with a zero byte", "2",
         header + Cp1251Bytes("<Запись поле000=\"Ту") + '\0' + "\xEB\xE0\">\r\n",
         U("\rнулевых байтов: 1 (текст после каждого из них до конца его блока не прочитан);\rпоследней "
           "записи, которая оборвана на середине.")},
        {"method 2 cut inside its last record", "2",
         header + Cp1251Bytes("<Запись поле000=\"Тула\">\r\n<Запись поле000=\"Ом"),
         U("\rпоследней записи, которая оборвана на середине.")},
        {"an XML file that is no workbook", "3", "<config><item>1</item></config>\r\n",
         U("\rвсего, что в нем есть: это не книга XML Spreadsheet (в нем нет элементов Workbook и "
           "Worksheet).")},
        {"a workbook cut short", "3",
         "<Workbook><Worksheet ss:Name=\"a\"><Table><Row><Cell><Data>1</Data></Cell><Cell><Data>25</",
         U("\rоборванного конца файла: файл кончается внутри текста ячейки.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forms.reset();
        ASSERT_TRUE(QFile::remove(ToQString(PathOf("Tabulari.txt"))) || !Exists("Tabulari.txt"));
        Register("t", c.method, c.bytes);
        const Text path = EntryPath("t", MethodOf(c.method), folder);
        forms = std::make_unique<ProgramWindows>(program);
        forms->catalogueWindow.Controls().databaseList->setCurrentRow(0);
        for (const MessageAnswer answer : {MessageAnswer::Closed, MessageAnswer::Second}) {
            responder.messages.clear();
            responder.modalWindows.clear();
            responder.AnswerMessage(answer);
            forms->catalogueWindow.OpenDatabase();
            ASSERT_EQ(responder.messages.size(), 1u);
            EXPECT_EQ(responder.messages[0].text, Question(path, c.lost));
            EXPECT_TRUE(responder.modalWindows.empty());
            EXPECT_EQ(FileBytes(FileNameOf(path)), c.bytes);
        }
        responder.AnswerMessage(MessageAnswer::First);
        bool added = false;
        Open(0, [&](EditorWindow& form) {
            added = Opened().table.columnCount > 0;
            if (added)
                AddRow(form, {"new"});
        });
        if (added) {
            EXPECT_NE(FileBytes(FileNameOf(path)), c.bytes);
        }
    }
}

// Another program changes the open table's file: the next change asks, naming the file. Reading it again
// (also when the question is closed) shows the file's table and writes nothing; "Записать" writes over it.
TEST_F(ReadWhole, AFileChangedSinceItWasReadIsAskedAboutBeforeTheNextWrite)
{
    for (const Text method : {"1", "2", "3"}) {
        for (const MessageAnswer answer :
             {MessageAnswer::First, MessageAnswer::Closed, MessageAnswer::Second}) {
            SCOPED_TRACE(method + " " + std::to_string(static_cast<int>(answer)));
            forms.reset();
            QFile::remove(ToQString(PathOf("Tabulari.txt")));
            Store("t", method, "-1", MakeTable({"k"}, {{"a"}}, {"100"}, {"k.txt"}));
            const Text path = EntryPath("t", MethodOf(method), folder);
            // Under method 1 the other program rewrites the column file, otherwise the main file.
            const Text changedFile = method == "1" ? PathOf("k.txt") : path;
            responder.messages.clear();
            Open(0, [&](EditorWindow& form) {
                if (method == "1") {
                    SavedElsewhere(changedFile, "a\r\ntheirs\r\n");
                } else {
                    Table theirs = MakeTable({"k"}, {{"a"}, {"theirs"}}, {"100"});
                    OpenDatabase other;
                    other.method = MethodOf(method);
                    other.tablePath = PathOf("other");
                    ASSERT_TRUE(WriteTable(theirs, other, "t").empty());
                    SavedElsewhere(changedFile, FileBytes("other"));
                }
                const std::string changed = FileBytes(FileNameOf(changedFile));
                responder.AnswerMessage(answer);
                AddRow(form, {"mine"});
                ASSERT_EQ(responder.messages.size(), 1u);
                EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Прочитать"), U("Записать")}));
                EXPECT_EQ(responder.messages[0].text.substr(0, changedFile.size() + 7),
                          U("Файл \"") + changedFile + "\"");
                if (answer != MessageAnswer::Second) {
                    EXPECT_EQ(RowsOf(Opened().table), (std::vector<TextList>{{"a"}, {"theirs"}}));
                    EXPECT_EQ(FileBytes(FileNameOf(changedFile)), changed);
                    // Read again, the file is the one read: the next change is written without a question.
                    AddRow(form, {"next"});
                    EXPECT_EQ(responder.messages.size(), 1u);
                }
            });
            if (answer == MessageAnswer::Second)
                EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"mine"}}));
            else
                EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"theirs"}, {"next"}}));
        }
    }
}

// A main file that is there but is no file to read opens nothing and is written over by nothing.
TEST_F(ReadWhole, AMainFileThatCannotBeReadOpensNothing)
{
    AddToCatalogue({"folder", "", "2", "-1"});
    ASSERT_TRUE(QDir(ToQString(folder)).mkdir("folder.txt"));
    AddToCatalogue({"pipe", "", "2", "-1"});
    ASSERT_EQ(::mkfifo(PathOf("pipe.txt").c_str(), 0600), 0);
    const struct {
        long index;
        const char* problem;
    } cases[] = {{0, "это папка, а не файл"}, {1, "это не файл, а канал или устройство"}};
    for (const auto& c : cases) {
        responder.infos.clear();
        if (!forms)
            forms = std::make_unique<ProgramWindows>(program);
        forms->catalogueWindow.Controls().databaseList->setCurrentRow(static_cast<int>(c.index));
        forms->catalogueWindow.OpenDatabase();
        ASSERT_EQ(responder.infos.size(), 1u);
        const Text name = c.index == 0 ? "folder" : "pipe";
        EXPECT_EQ(responder.infos[0].text,
                  FormatText(U("Не удалось прочитать файл \"%s\": %s.%sБаза данных \"%s\" не открыта."),
                             {PathOf(name + ".txt"), U(c.problem), "\r", name}));
        EXPECT_TRUE(responder.modalWindows.empty());
    }
}

// LibreOffice's lock beside a workbook: opening says who has it open and asks; while the editor has a
// workbook open it keeps such a lock itself, which a crashed copy's lock does not stop.
TEST_F(ReadWhole, AWorkbookOpenElsewhereIsAskedAboutAndLockedWhileOpen)
{
    Store("book", "3", "-1", MakeTable({"k"}, {{"a"}}));
    const Text lock = PathOf(".~lock.book.xml#");
    const std::string theirs =
        "Ivan Petrov,ivan,desk7,17.12.2026 10:15,file:///home/ivan/.config/libreoffice/4;";
    Put(lock, theirs);
    responder.AnswerMessage(MessageAnswer::Second);
    if (!forms)
        forms = std::make_unique<ProgramWindows>(program);
    forms->catalogueWindow.Controls().databaseList->setCurrentRow(0);
    forms->catalogueWindow.OpenDatabase();
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(
        responder.messages[0].text,
        FormatText(U("Файл \"%s\" открыт в другой программе: его открыл Ivan Petrov (ivan) на компьютере "
                     "\"desk7\" (17.12.2026 10:15).%sЕсли изменять базу данных \"book\" здесь и там "
                     "одновременно, одни изменения сотрут другие.%sОткрыть ее все равно?"),
                   {PathOf("book.xml"), "\r", "\r"}));
    EXPECT_TRUE(responder.modalWindows.empty());

    // "Да": opened, and their lock stays theirs.
    responder.AnswerMessage(MessageAnswer::First);
    Open(0, [&](EditorWindow&) { EXPECT_EQ(FileBytes(".~lock.book.xml#"), theirs); });
    EXPECT_EQ(FileBytes(".~lock.book.xml#"), theirs);

    // A lock of this program's whose process is gone is taken over without a question; the editor's own
    // lock names this computer while the workbook is open and goes with it.
    Put(lock, "Tabulari,someone," + QSysInfo::machineHostName().toStdString() +
                  ",01.01.2026 00:00,tabulari:" + std::to_string(0x7FFFFFF0) + ";");
    responder.messages.clear();
    Open(0, [&](EditorWindow&) {
        const std::optional<OfficeLockHolder> holder = ReadOfficeLock(PathOf("book.xml"));
        ASSERT_TRUE(holder.has_value());
        EXPECT_TRUE(holder->ours);
        EXPECT_FALSE(holder->stale);
        EXPECT_EQ(holder->host, FromQString(QSysInfo::machineHostName()));
    });
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_FALSE(Exists(".~lock.book.xml#"));
}

} // namespace
} // namespace tabulari
