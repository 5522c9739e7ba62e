// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files the program finds beside its catalogue at start and on opening a database: a pipe at any name it
// reads is told, never waited on; a damaged record of a write cut short is named and can be set aside; a
// LibreOffice lock that does not read as one is named, not shown.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/text/format.h"
#include "gui/catalogue/cataloguechecks.h"
#include "gui/catalogue/startchecks.h"
#include "platform/cataloguefile.h"
#include "platform/cataloguelock.h"
#include "testing/editortest.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// A hang fails the test at once instead of the whole run waiting: far beyond what any of these takes.
class Watchdog
{
public:
    Watchdog() { alarm(30); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

class StartFiles : public EditorTest
{
protected:
    QString NativeOf(const Text& name) const { return ToQString(PathOf(name)); }
    void Write(const Text& name, const std::string& bytes) const
    {
        QFile file(NativeOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string Bytes(const Text& name) const { return FileBytes(name); }
    void Start()
    {
        if (!forms)
            forms = std::make_unique<ProgramWindows>(program);
    }
    void Pipe(const Text& name) const
    {
        QFile::remove(NativeOf(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(NativeOf(name)).constData(), 0600), 0) << name;
    }
    bool IsPipe(const Text& name) const
    {
        struct stat status {
        };
        return ::lstat(QFile::encodeName(NativeOf(name)).constData(), &status) == 0 &&
               S_ISFIFO(status.st_mode);
    }
};

TEST_F(StartFiles, APipeAtTheLocksNameIsToldAndTheProgramGoesOn)
{
    const Watchdog watchdog;
    Pipe("Tabulari.txt.lock");
    const CatalogueLock lock(folder);
    EXPECT_FALSE(CatalogueInUse(lock, CataloguePathIn(folder)));
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_NE(responder.infos[0].text.find(PathOf("Tabulari.txt.lock")), Text::npos);
    EXPECT_TRUE(IsPipe("Tabulari.txt.lock"));
}

// A record that is a pipe, or names a file outside every folder of the catalogue, is damaged: the start says
// so by name and offers to set it aside; "Да" sets it aside and the program goes on.
TEST_F(StartFiles, ADamagedRecordIsNamedAndSetAsideWhenTheUserSaysSo)
{
    const Watchdog watchdog;
    // A file outside the program folder, which no database of the catalogue keeps.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("v.txt");
    const auto victimBytes = [&] {
        QFile file(victim);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's\r\n");
    }
    const QByteArray target = QFile::encodeName(victim);
    const std::string handMade = "Tabulari: files replaced together\n" + target.toStdString() + "\n" +
                                 target.toStdString() + ".tabulari-00000000075bcd15.new\n\nend\n";
    for (const char* stage : {"writing", "replacing", "undoing"}) {
        for (const bool pipe : {true, false}) {
            const Text record = Text("Tabulari.txt.") + stage;
            if (pipe)
                Pipe(record);
            else
                Write(record, handMade);
            responder.messages.clear();
            responder.AnswerMessage(MessageAnswer::First);
            FinishCutShortWrites(folder);
            ASSERT_EQ(responder.messages.size(), 1u) << record;
            const Text& text = responder.messages[0].text;
            EXPECT_EQ(text.rfind(FormatText(U("Запись о прерванной записи таблицы \"%s\" повреждена: "),
                                            {PathOf(record)}),
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find(pipe ? U("это не файл") : U("вне папки программы")), Text::npos) << text;
            EXPECT_FALSE(Exists(record));
            EXPECT_EQ(victimBytes(), "someone else's\r\n");
            const QStringList aside =
                QDir(dir.path())
                    .entryList({ToQString(record) + ".damaged-*"}, QDir::AllEntries | QDir::System);
            ASSERT_EQ(aside.size(), 1) << record;
            QFile::remove(dir.filePath(aside[0]));
        }
    }
    // "Нет": the record stays, and nothing it names is touched.
    Write("Tabulari.txt.undoing", handMade);
    responder.AnswerMessage(MessageAnswer::Second);
    FinishCutShortWrites(folder);
    EXPECT_TRUE(Exists("Tabulari.txt.undoing"));
    EXPECT_EQ(victimBytes(), "someone else's\r\n");
}

// The table's files: a pipe at a main file is told when the database is opened; at a column file the editor
// opens without waiting; at LibreOffice's lock the question names the lock and shows nothing of it.
TEST_F(StartFiles, APipeAtATablesFileOrItsLockIsToldNotWaitedOn)
{
    const Watchdog watchdog;
    Store("m2", "2", "-1", MakeTable({"k"}, {{"a"}}));
    Store("m1", "1", "-1", MakeTable({"k", "v"}, {{"a", "b"}}));
    Store("book", "3", "-1", MakeTable({"k"}, {{"a"}}));
    Pipe("m2.txt");
    Start();
    forms->catalogueWindow.Controls().databaseList->setCurrentRow(0);
    forms->catalogueWindow.OpenDatabase();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_NE(responder.infos[0].text.find(U("это не файл, а канал или устройство")), Text::npos)
        << responder.infos[0].text;

    // A pipe or a folder at a column file: counted as a column file that could not be read, asked about
    // before anything is written over it.
    const Table m1 = OnDisk(1);
    for (const bool folderThere : {false, true}) {
        if (folderThere) {
            QFile::remove(NativeOf(m1.columnFiles[1]));
            ASSERT_TRUE(QDir(dir.path()).mkdir(NativeOf(m1.columnFiles[1])));
        } else {
            Pipe(m1.columnFiles[1]);
        }
        bool opened = false;
        responder.messages.clear();
        responder.AnswerMessage(MessageAnswer::First);
        Open(1, [&](EditorWindow&) { opened = true; });
        EXPECT_TRUE(opened);
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("файлов столбцов, которые не удалось прочитать: 1")),
                  Text::npos)
            << ToUtf8(responder.messages[0].text);
        EXPECT_NE(responder.messages[0].text.find(PathOf(m1.columnFiles[1])), Text::npos);
        EXPECT_TRUE(folderThere ? QFileInfo(NativeOf(m1.columnFiles[1])).isDir() : IsPipe(m1.columnFiles[1]));
    }

    for (const std::string& lock : {std::string(), std::string(70000, '\x07'), std::string("a,b;")}) {
        if (lock.empty())
            Pipe(".~lock.book.xml#");
        else {
            QFile::remove(NativeOf(".~lock.book.xml#"));
            Write(".~lock.book.xml#", lock);
        }
        responder.messages.clear();
        responder.AnswerMessage(MessageAnswer::Second);
        forms->catalogueWindow.Controls().databaseList->setCurrentRow(2);
        forms->catalogueWindow.OpenDatabase();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(
            responder.messages[0].text,
            FormatText(U("Файл \"%s\", возможно, открыт в другой программе: рядом лежит файл блокировки "
                         "\"%s\", который не удалось прочитать.%sЕсли изменять базу данных \"book\" здесь "
                         "и там одновременно, одни изменения сотрут другие.%sОткрыть ее все равно?"),
                       {PathOf("book.xml"), PathOf(".~lock.book.xml#"), "\r", "\r"}));
    }
}

} // namespace
} // namespace tabulari
