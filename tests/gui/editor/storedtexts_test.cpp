// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts the editor keeps in its files and the catalogue: long cells, quotes, line breaks and "<Запись".
#include <QLineEdit>
#include <QPushButton>

#include "core/catalogue/scramble.h"
#include "core/text/format.h"
#include "core/text/tagline.h"
#include "testing/editortest.h"
#include "testing/refusaltexts.h"

namespace tabulari {
namespace {

using StoredTexts = EditorTest;

// Builds the whole message a refusal shows, so that the tests compare all of it. The refused text
// is the first argument and the line break the second.
Text Refusal(const char* message, const Text& text)
{
    return FormatText(U(message), {text, "\r"});
}

TEST_F(StoredTexts, ACellOfAnyLengthSurvivesAChangeOfItsRow)
{
    const Text long1 = Text(40000, 'x') + U("конец");
    const Text long2(70000, 'y');
    for (const char* method : {"1", "2", "3"}) {
        const Text name = Text("t") + method;
        Store(name, method, "-1",
              MakeTable({"k", "v"}, {{long1, long2}, {"b", "2"}}, {"80", "90"},
                        {name + "k.txt", name + "v.txt"}));
    }
    for (long index = 0; index < 3; ++index) {
        Open(index, [&](EditorWindow& form) {
            form.Controls().grid->setCurrentIndex(form.Controls().grid->model()->index(0, 0));
            form.CopyRowToFields();
            form.Controls().fieldEdits[1]->setText(form.Controls().fieldEdits[1]->text() + "z");
            form.ChangeRow();
        });
        EXPECT_EQ(RowsOf(OnDisk(index)), (std::vector<TextList>{{"b", "2"}, {long1, long2 + "z"}})) << index;
    }
}

// Every text of the column dialog goes into a header line of methods 1 and 2: what that line could not
// give back is refused, and asked for again with what was typed.
TEST_F(StoredTexts, ColumnTextsAHeaderLineCouldNotGiveBackAreRefused)
{
    struct Case {
        const char* method;
        TextList typed;
        const char* message;
        Text refused;
    };
    const Case cases[] = {
        {"1", {U("<Запись>"), "n.txt", "40"}, kRecordOpening, U("<Запись>")},
        {"2", {U("a <Запись поле000=\"x\">"), "40"}, kRecordOpening, U("a <Запись поле000=\"x\">")},
        {"1", {"new", U("<Запись.txt"), "40"}, kRecordOpening, U("<Запись.txt")},
        {"2", {"new", U("40<Запись")}, kRecordOpening, U("40<Запись")},
        {"1", {"a\r\nb", "n.txt", "40"}, kLineBreak, "a\r\nb"},
        {"2", {"a\nb", "40"}, kLineBreak, "a\nb"},
        {"1", {"new", "n\n.txt", "40"}, kLineBreak, "n\n.txt"},
        {"1", {"new", "n.txt", "40\r"}, kLineBreak, "40\r"},
    };
    Store("t1", "1", "0", MakeTable({"k"}, {{"a"}}, {"50"}, {"k.txt"}));
    Store("t2", "2", "0", MakeTable({"k"}, {{"a"}}, {"50"}));
    for (const Case& c : cases) {
        const long index = c.method == Text("1") ? 0 : 1;
        const Text main = index == 0 ? "t1.txt" : "t2.txt";
        const TextList before = LinesOf(main);
        responder.infos.clear();
        responder.inputs.clear();
        Open(index, [&](EditorWindow& form) {
            responder.AnswerInput(c.typed);
            responder.CancelInput();
            form.AddColumn();
            ASSERT_EQ(responder.infos.size(), 1u) << c.refused;
            EXPECT_EQ(responder.infos[0].text, Refusal(c.message, c.refused));
            ASSERT_EQ(responder.inputs.size(), 2u) << c.refused;
            EXPECT_EQ(responder.inputs[1].defaults, c.typed);
            EXPECT_EQ(Opened().table.columnCount, 1) << c.refused;
        });
        EXPECT_EQ(LinesOf(main), before) << c.refused;
        EXPECT_EQ(OnDisk(index).columnNames, TextList{"k"}) << c.refused;
    }
    EXPECT_FALSE(Exists("n.txt"));
}

TEST_F(StoredTexts, ColumnTextsThatReadBackAreKept)
{
    Store("t1", "1", "0", MakeTable({"k"}, {{"a"}}, {"50"}, {"k.txt"}));
    Open(0, [&](EditorWindow& form) {
        // Both quote characters, and a record tag in other letters: the header line gives them back.
        responder.AnswerInput({"5'10\" & <br>", "n'\"m.txt", "40"});
        form.AddColumn();
        responder.AnswerInput({U("<запись>"), "o.txt", "40"});
        form.AddColumn();
    });
    EXPECT_TRUE(responder.infos.empty());
    const Table stored = OnDisk(0);
    EXPECT_EQ(stored.columnNames, (TextList{"k", "5'10\" & <br>", U("<запись>")}));
    EXPECT_EQ(stored.columnFiles, (TextList{"k.txt", "n'\"m.txt", "o.txt"}));
}

// Sets up a protected database "t" in the catalogue and an uncatalogued rows.txt to import from.
// The constructor checks with EXPECT because ASSERT returns from its function, which a constructor
// does not allow.
class SaveAsFixture : public EditorTest
{
protected:
    SaveAsFixture()
    {
        // A protected database: its PIN follows the file value in the catalogue line.
        OpenDatabase database;
        database.method = StorageMethod::TagLines;
        database.tablePath = PathOf("t.txt");
        Table table = MakeTable({"k"}, {{"a"}});
        EXPECT_TRUE(WriteTable(table, database, "t").empty());
        AddToCatalogue({"t", Scramble(1, "pw", true), "2", "0"});
        OpenDatabase other;
        other.method = StorageMethod::TagLines;
        other.tablePath = PathOf("rows.txt");
        Table rows = MakeTable({"x"}, {{"b"}});
        EXPECT_TRUE(WriteTable(rows, other, "rows").empty());
        // The folder exists, so a refused path under it is refused for its characters and not for
        // a missing folder.
        QDir(dir.path()).mkdir("sub");
    }

    // Runs `work` while the imported row still waits to be saved. The password is queued before
    // Open, which asks for it; the file and its method "2" are queued before ImportRows.
    void OpenImported(const std::function<void(EditorWindow&)>& work)
    {
        responder.AnswerInput({"pw"});
        Open(0, [&](EditorWindow& form) {
            responder.AnswerOpenFile(PathOf("rows.txt"));
            responder.AnswerInput({"2"});
            form.ImportRows();
            work(form);
        });
    }
};

TEST_F(SaveAsFixture, APathTheCatalogueCouldNotGiveBackIsRefused)
{
    struct Case {
        Text path;
        const char* message;
        Text value;
    };
    const Case cases[] = {
        {PathOf("sub/a'b\"c.txt"), kBothQuotes, "./sub/a'b\"c.txt"},
        {PathOf("sub/a\nb.txt"), kLineBreak, "./sub/a\nb.txt"},
        // Stored by its bare name, as a file of the program folder with its method's extension is.
        {PathOf("a\r.txt"), kLineBreak, "a\r"},
    };
    const TextList catalogue = LinesOf("Tabulari.txt");
    OpenImported([&](EditorWindow& form) {
        for (const Case& c : cases) {
            responder.infos.clear();
            responder.AnswerSaveFile(c.path);
            form.SaveImportAs();
            ASSERT_EQ(responder.infos.size(), 1u) << c.value;
            EXPECT_EQ(responder.infos[0].text, Refusal(c.message, c.value));
            EXPECT_EQ(LinesOf("Tabulari.txt"), catalogue) << c.value;
            EXPECT_FALSE(QFile::exists(ToQString(c.path))) << c.value;
            EXPECT_EQ(Opened().database.tablePath, PathOf("t.txt"));
            // Still in import mode: the rows can be saved elsewhere.
            EXPECT_TRUE(form.Controls().saveAsButton->isVisible()) << c.value;
        }
    });
}

TEST_F(SaveAsFixture, APathWithADoubleQuoteReadsBackWithThePinAfterIt)
{
    OpenImported([&](EditorWindow& form) {
        responder.AnswerSaveFile(PathOf("sub/a\"b.txt"));
        form.SaveImportAs();
    });
    EXPECT_TRUE(responder.infos.empty());
    CatalogueEntry entry;
    ASSERT_TRUE(ReadEntry(LinesOf("Tabulari.txt"), 0, entry));
    EXPECT_EQ(entry.file, "./sub/a\"b.txt");
    EXPECT_EQ(entry.pin, Scramble(1, "pw", true));
    // "a" was in t.txt and "b" came from rows.txt: the new file holds both.
    EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"b"}}));
}

} // namespace
} // namespace tabulari
