// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's writes through the write guard: column files typed in the column dialog or named by a
// header read from disk, and save as. The program folder is "Prog" inside the test's folder, so that a
// file the guard lets through lands in the test's own folder.
#include <algorithm>

#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/text/tagline.h"
#include "platform/fileoperations.h"
#include "testing/editortest.h"

namespace tabulari {
namespace {

class EditorGuard : public EditorTest
{
protected:
    EditorGuard()
    {
        QDir(dir.path()).mkdir("Prog");
        QDir(dir.path()).mkdir("Docs");
        folder = FromQString(dir.path()) + "/Prog";
        SetProgramFolder(folder);
    }

    std::string Bytes(const Text& path) const
    {
        QFile file(ToQString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    void Put(const Text& path, const std::string& bytes) const
    {
        QFile file(ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The texts of every message shown so far, one after another.
    Text Infos() const
    {
        Text all;
        for (const auto& info : responder.infos)
            all += info.text + "\n";
        return all;
    }
    // A header written by another program, naming `files` as the columns' files, before the catalogue.
    void StoreHeader(const Text& name, const TextList& files)
    {
        TextList header;
        for (std::size_t i = 0; i < files.size(); ++i)
            header.push_back(HeaderLine("c" + std::to_string(i), files[i], "100"));
        ASSERT_TRUE(SaveLines(header, PathOf(name + ".txt")));
        AddToCatalogue({name, "", "1", "0"});
    }
};

// Each name leads to a file that holds something else; typed in the column dialog, each is refused with
// a message and asked again, and nothing is written over.
TEST_F(EditorGuard, TheColumnDialogRefusesFilesThatHoldSomethingElseUnderAnyForm)
{
    Store(U("Контакты"), "1", "0", MakeTable({U("Имя")}, {{U("Иван")}}, {"100"}, {U("имена.txt")}));
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {"80"}, {"k.txt"}));
    Put(PathOf("tabulari-cli"), "program");
    struct Case {
        Text file;
        Text message;
    };
    const Case cases[] = {
        {"./Tabulari.txt", U("В файле \"./Tabulari.txt\" хранится каталог баз данных!")},
        {"sub/../TABULARI.TXT", U("В файле \"sub/../TABULARI.TXT\" хранится каталог баз данных!")},
        {"Tabulari.txt.lock", U("Файл \"Tabulari.txt.lock\" принадлежит самой программе!")},
        {"tabulari-cli", U("Файл \"tabulari-cli\" принадлежит самой программе!")},
        {U("Контакты.txt"), U("В файле \"Контакты.txt\" хранится база данных \"Контакты\"!")},
        {U("./ИМЕНА.txt"), U("В файле \"./ИМЕНА.txt\" хранится столбец базы данных \"Контакты\"!")},
        {"./T.txt", U("В файле \"./T.txt\" хранится сама база данных!")},
        {"./K.TXT", U("В файле \"./K.TXT\" хранится столбец \"k\"!")},
        {U("цены?.txt"), U("Имя файла \"цены?.txt\" содержит знак * или ?!")},
    };
    const std::string catalogue = Bytes(PathOf("Tabulari.txt"));
    const std::string contacts = Bytes(PathOf(U("Контакты.txt")));
    for (const Case& c : cases) {
        responder.infos.clear();
        Open(1, [&](EditorWindow& form) {
            responder.AnswerInput({"new", c.file, "50"});
            responder.CancelInput();
            form.AddColumn();
            EXPECT_EQ(Opened().table.columnCount, 1);
        });
        ASSERT_EQ(responder.infos.size(), 1u) << c.file;
        EXPECT_EQ(responder.infos[0].text, c.message + "\r" + U("Введите другое имя файла."));
        // Asked again with what was typed.
        EXPECT_EQ(responder.inputs.back().defaults.at(1), c.file);
    }
    EXPECT_EQ(Bytes(PathOf("Tabulari.txt")), catalogue);
    EXPECT_EQ(Bytes(PathOf(U("Контакты.txt"))), contacts);
    EXPECT_EQ(Bytes(PathOf("tabulari-cli")), "program");
    EXPECT_EQ(LinesOf(U("имена.txt")), TextList{U("Иван")});
    EXPECT_EQ(LinesOf("k.txt"), TextList{"a"});
    EXPECT_FALSE(Exists(U("цены?.txt")));
}

// The files of the other databases are read once per opening of the editor, not for every write: with
// many databases each write would read every other header again. The catalogue does not change while the
// editor is open, so a header that another program changes meanwhile is seen at the next opening.
TEST_F(EditorGuard, OtherDatabasesAreReadOncePerOpening)
{
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {"80"}, {"k.txt"}));
    StoreHeader("other", {"x.txt"});
    const Text refused = U("В файле \"v.txt\" хранится столбец базы данных \"other\"!") + "\r" +
                         U("Введите другое имя файла.");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"n1", "n1.txt", "50"});
        form.AddColumn();
        ASSERT_EQ(Opened().table.columnCount, 2);
        ASSERT_TRUE(SaveLines(TextList{HeaderLine("c0", "y.txt", "100")}, PathOf("other.txt")));
        responder.AnswerInput({"n2", "y.txt", "50"});
        form.AddColumn();
        EXPECT_EQ(Opened().table.columnCount, 3);
    });
    EXPECT_TRUE(responder.infos.empty()) << Infos();
    ASSERT_TRUE(SaveLines(TextList{HeaderLine("c0", "v.txt", "100")}, PathOf("other.txt")));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"n3", "v.txt", "50"});
        responder.CancelInput();
        form.AddColumn();
        EXPECT_EQ(Opened().table.columnCount, 3);
    });
    ASSERT_EQ(responder.infos.size(), 1u) << Infos();
    EXPECT_EQ(responder.infos[0].text, refused);
}

TEST_F(EditorGuard, AnExistingFileOfNothingIsReplacedOnlyAfterYes)
{
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {"80"}, {"k.txt"}));
    Put(PathOf("notes.txt"), "my notes\r\n");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"new", "./notes.txt", "50"});
        responder.AnswerMessage(MessageAnswer::Second);
        responder.CancelInput();
        form.AddColumn();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text,
                  U("Файл \"./notes.txt\" уже существует.") + "\r" + U("Заменить его?"));
        EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
        EXPECT_EQ(Opened().table.columnCount, 1);
        EXPECT_EQ(Bytes(PathOf("notes.txt")), "my notes\r\n");

        responder.AnswerInput({"new", "./notes.txt", "50"});
        responder.AnswerMessage(MessageAnswer::First);
        form.AddColumn();
        EXPECT_EQ(Opened().table.columnCount, 2);
        EXPECT_EQ(LinesOf("notes.txt"), TextList{""});

        // The column's own file is rewritten without a question, also under another form of its name.
        responder.messages.clear();
        Choose(0);
        responder.AnswerInput({"kk", "./K.txt", "80"});
        form.ChangeColumn();
        EXPECT_TRUE(responder.messages.empty());
        EXPECT_EQ(LinesOf("k.txt"), TextList{"a"});
    });
}

// A main file with another name (a hard link): the first write asks, "Нет" writes nothing, and on "Да" the
// other name keeps the old table.
TEST_F(EditorGuard, AHardLinkedMainFileIsWrittenOnlyAfterYes)
{
    Store("t", "2", "0", MakeTable({"k"}, {{"a"}}, {"80"}, {"k.txt"}));
    const std::string old = Bytes(PathOf("t.txt"));
    const Text other = FromQString(dir.path()) + "/Docs/t.txt";
    ASSERT_EQ(::link(QFile::encodeName(ToQString(PathOf("t.txt"))).constData(),
                     QFile::encodeName(ToQString(other)).constData()),
              0);
    Open(0, [&](EditorWindow& form) {
        responder.AnswerMessage(MessageAnswer::Second);
        form.Controls().fieldEdits[0]->setText("b");
        form.AddRow();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("У файла \"") + PathOf("t.txt") +
                                                  U("\" есть и другие имена (жесткие ссылки: 1).")),
                  Text::npos)
            << responder.messages[0].text;
        EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
        EXPECT_EQ(Bytes(PathOf("t.txt")), old);
        EXPECT_EQ(OtherNamesOf(PathOf("t.txt")), 1);

        responder.AnswerMessage(MessageAnswer::First);
        form.Controls().fieldEdits[0]->setText("c");
        form.AddRow();
        EXPECT_EQ(responder.messages.size(), 2u);
        EXPECT_NE(Bytes(PathOf("t.txt")), old);
        EXPECT_EQ(OtherNamesOf(PathOf("t.txt")), 0);
        EXPECT_EQ(Bytes(other), old);
    });
}

// A header from disk may name any file: a column whose file is the catalogue, the lock, the table's own
// main file, the program or another column's file is neither written nor deleted, and keeps the table's
// other files from being written.
TEST_F(EditorGuard, ColumnsOfAHeaderFromDiskNeverWriteOverOtherFiles)
{
    Put(PathOf("tabulari"), "program");
    Put(PathOf("Tabulari.txt.lock"), "lock");
    StoreHeader("t", {"./Tabulari.txt", "Tabulari.txt.lock", "t.txt", "tabulari", "twin.txt", "./TWIN.TXT",
                      "ok.txt"});
    const std::string catalogue = Bytes(PathOf("Tabulari.txt"));
    Open(0, [&](EditorWindow& form) {
        ASSERT_EQ(Opened().table.columnCount, 7);
        form.Controls().fieldEdits[6]->setText("typed");
        form.AddRow(); // "Добавить"
        EXPECT_FALSE(responder.infos.empty());

        // "Да" to deleting the column's file: the catalogue is not the column's to delete.
        responder.infos.clear();
        Choose(0);
        responder.AnswerMessage(MessageAnswer::First);
        responder.AnswerMessage(MessageAnswer::First);
        form.DeleteColumn();
        ASSERT_FALSE(responder.infos.empty());
        EXPECT_EQ(responder.infos[0].text,
                  U("В файле \"./Tabulari.txt\" хранится каталог баз данных!") + "\r" + U("Файл не удален."));
    });
    EXPECT_EQ(Bytes(PathOf("Tabulari.txt")), catalogue);
    EXPECT_EQ(Bytes(PathOf("Tabulari.txt.lock")), "lock");
    EXPECT_EQ(Bytes(PathOf("tabulari")), "program");
    EXPECT_FALSE(Exists("twin.txt"));
    // Nor is the one column whose file is its own: a table's files are written together or not at all.
    EXPECT_FALSE(Exists("ok.txt"));
    // The list still reads as it was after a restart.
    forms.reset();
    program = ProgramState();
    forms = std::make_unique<ProgramWindows>(program);
    EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->count(), 1);
    EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->item(0)->text(), "t");
}

TEST_F(EditorGuard, SaveAsRefusesOtherDatabasesTheCatalogueAndTheProgram)
{
    Store(U("Контакты"), "2", "0", MakeTable({U("Имя")}, {{U("Иван")}}));
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {"80"}, {"k.txt"}));
    Put(PathOf("tabulari-cli"), "program");
    Put(PathOf("Tabulari.txt.lock"), "lock");
    const std::string contacts = Bytes(PathOf(U("Контакты.txt")));
    const std::string catalogue = Bytes(PathOf("Tabulari.txt"));
    struct Case {
        Text path;
        Text message;
    };
    const Case cases[] = {
        {PathOf(U("./контакты.TXT")), U("хранится база данных \"Контакты\"!")},
        {folder + "/../Prog/Tabulari.txt", U("хранится каталог баз данных!")},
        {PathOf("Tabulari.txt.lock"), U("принадлежит самой программе!")},
        {PathOf("tabulari-cli"), U("принадлежит самой программе!")},
        {PathOf("K.txt"), U("хранится столбец \"k\"!")},
        {PathOf("a?.xml"), U("содержит знак * или ?!")},
    };
    for (const Case& c : cases) {
        responder.infos.clear();
        Open(1, [&](EditorWindow& form) {
            responder.AnswerSaveFile(c.path);
            form.SaveImportAs();
        });
        ASSERT_EQ(responder.infos.size(), 1u) << c.path;
        EXPECT_NE(responder.infos[0].text.find(c.message), Text::npos) << responder.infos[0].text;
        EXPECT_NE(responder.infos[0].text.find(U("Выберите другое имя файла.")), Text::npos);
        EXPECT_TRUE(responder.messages.empty());
    }
    EXPECT_EQ(Bytes(PathOf(U("Контакты.txt"))), contacts);
    EXPECT_EQ(Bytes(PathOf("Tabulari.txt")), catalogue);
    EXPECT_EQ(Bytes(PathOf("tabulari-cli")), "program");
    EXPECT_EQ(Bytes(PathOf("Tabulari.txt.lock")), "lock");
    EXPECT_EQ(LinesOf("k.txt"), TextList{"a"});
}

TEST_F(EditorGuard, SaveAsOverAnotherFileAsksInRussianAndOverItsOwnFileDoesNot)
{
    Store("t", "2", "0", MakeTable({"k"}, {{"a"}}));
    const Text other = FromQString(dir.path()) + "/Docs/report.txt";
    Put(other, "report\r\n");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerSaveFile(other);
        responder.AnswerMessage(MessageAnswer::Second);
        form.SaveImportAs();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text,
                  U("Файл \"") + other + U("\" уже существует.") + "\r" + U("Заменить его?"));
        EXPECT_EQ(Opened().database.tablePath, PathOf("t.txt"));

        responder.AnswerSaveFile(PathOf("T.TXT"));
        form.SaveImportAs();
        EXPECT_EQ(responder.messages.size(), 1u);
    });
    EXPECT_EQ(Bytes(other), "report\r\n");
    EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}}));

    Open(0, [&](EditorWindow& form) {
        responder.AnswerSaveFile(other);
        responder.AnswerMessage(MessageAnswer::First);
        form.SaveImportAs();
    });
    EXPECT_EQ(GetAttr(LinesOf("Tabulari.txt").at(0), U("База_данных"), U("файл")), "../Docs/report.txt");
    EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}}));
}

// A file whose name differs from the table's own only in letter case is another file where the file
// system tells them apart: it is replaced only after "Да".
TEST_F(EditorGuard, SaveAsOntoANameOfAnotherCaseAsksWhenThatIsAnotherFile)
{
    Store(U("Склад"), "2", "0", MakeTable({"k"}, {{"a"}}));
    Put(PathOf(U("склад.txt")), "mine\r\n");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerSaveFile(PathOf(U("склад.txt")));
        responder.AnswerMessage(MessageAnswer::Second);
        form.SaveImportAs();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text, U("Файл \"") + PathOf(U("склад.txt")) +
                                                  U("\" уже существует.") + "\r" + U("Заменить его?"));
    });
    EXPECT_EQ(Bytes(PathOf(U("склад.txt"))), "mine\r\n");
    EXPECT_EQ(GetAttr(LinesOf("Tabulari.txt").at(0), U("База_данных"), U("файл")), U("Склад"));

    // With the table's own file gone and two files its name could mean, neither is its own.
    Put(PathOf(U("СКЛАД.txt")), "theirs\r\n");
    Open(0, [&](EditorWindow& form) {
        ASSERT_TRUE(DeleteFile(PathOf(U("Склад.txt"))));
        responder.messages.clear();
        responder.AnswerSaveFile(PathOf(U("склад.txt")));
        responder.AnswerMessage(MessageAnswer::Second);
        form.SaveImportAs();
        EXPECT_EQ(responder.messages.size(), 1u);
    });
    EXPECT_EQ(Bytes(PathOf(U("склад.txt"))), "mine\r\n");
}

// The catalogue points at the new file only once the table was written there.
TEST_F(EditorGuard, SaveAsThatCannotWriteLeavesTheCatalogueAsItWas)
{
    Store("t", "2", "0", MakeTable({"k"}, {{"a"}}));
    const TextList catalogue = LinesOf("Tabulari.txt");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerSaveFile(PathOf("missing/new.txt"));
        form.SaveImportAs();
        EXPECT_EQ(Opened().database.tablePath, PathOf("t.txt"));
        EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->item(0)->text(), "t");
    });
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, U("Не удалось записать файл \"") + PathOf("missing/new.txt") +
                                           U("\": папки, в которой он должен лежать, нет."));
    EXPECT_EQ(LinesOf("Tabulari.txt"), catalogue);
    EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}}));
}

} // namespace
} // namespace tabulari
