// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Rows from a CSV file through the editor's "Файл...": the method question, the CSV window, the loss
// question, progress and undo.
#include <fstream>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include "core/text/format.h"
#include "testing/editortest.h"
#include "testing/progressstop.h"

namespace tabulari {
namespace {

class CsvImport : public EditorTest
{
protected:
    CsvImport() { Store("t", "2", "-1", MakeTable({"a", "b", "c", "d"}, {{"x", "1", "", "n"}})); }

    // A fixture copied into the program folder under `name`; its path.
    Text CopyFixture(const char* fixture, const Text& name)
    {
        const QString from = QString::fromUtf8(TABULARI_FIXTURES_DIR) + "/csv/" + fixture;
        EXPECT_TRUE(QFile::copy(from, ToQString(PathOf(name)))) << fixture;
        return PathOf(name);
    }

    Text Write(const Text& name, const std::string& bytes)
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    // "Файл..." on `path`, read as CSV.
    void ImportCsv(EditorWindow& form, const Text& path)
    {
        responder.AnswerOpenFile(path);
        responder.AnswerInput({"4"});
        form.ImportRows();
    }

    const std::vector<TextList> before = {{"x", "1", "", "n"}};
    // The three rows of the LibreOffice files, as the table holds them: the cell of two paragraphs on one
    // line.
    const std::vector<TextList> sampleRows = {
        {U("Иванов"), U("Москва, центр"), "100.5", U("он сказал \"да\"; всё")},
        {U("Ёлкина"), "", "-7", U("первая строка вторая\tстрока")},
        {U("Smith № 5 – «тест»"), U("Санкт-Петербург"), "", U("конец")},
    };
};

std::vector<TextList> Joined(std::vector<TextList> first, const std::vector<TextList>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// LibreOffice's three ways of saving one sheet: each found as what it is, asked about for its line break,
// and imported with the same cells; saved, they are on disk, and an undo takes them back.
TEST_F(CsvImport, SpreadsheetFilesImportWithTheirOwnEncodingAndSeparator)
{
    struct Case {
        const char* fixture;
        Text name;
        TextEncoding encoding;
        char separator;
    };
    const Case cases[] = {
        {"comma-utf8.csv", "comma.csv", TextEncoding::Utf8, ','},
        {"semicolon-1251.csv", "semicolon.csv", TextEncoding::Windows1251, ';'},
        {"tab-utf8.csv", "tab.txt", TextEncoding::Utf8, '\t'},
    };
    for (const Case& c : cases) {
        const Text path = CopyFixture(c.fixture, c.name);
        Open(0, [&](EditorWindow& form) {
            responder.inputs.clear();
            responder.messages.clear();
            responder.csvQuestions.clear();
            responder.AnswerMessage(MessageAnswer::First);
            ImportCsv(form, path);
            ASSERT_EQ(responder.inputs.size(), 1u);
            EXPECT_EQ(responder.inputs[0].prompts,
                      TextList{U("Способ сохранения файла (1, 2 или 4 — CSV):")});
            // A ".csv" name offers CSV; another the table's own method.
            EXPECT_EQ(responder.inputs[0].defaults, TextList{c.name == "tab.txt" ? "2" : "4"}) << c.fixture;
            ASSERT_EQ(responder.csvQuestions.size(), 1u);
            EXPECT_EQ(responder.csvQuestions[0].path, path);
            EXPECT_EQ(responder.csvQuestions[0].found.encoding, c.encoding) << c.fixture;
            EXPECT_EQ(responder.csvQuestions[0].found.separator, c.separator) << c.fixture;
            EXPECT_TRUE(responder.csvQuestions[0].found.header) << c.fixture;
            ASSERT_EQ(responder.messages.size(), 1u) << c.fixture;
            EXPECT_EQ(responder.messages[0].text,
                      FormatText(U("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%sпереводов "
                                   "строки внутри ячеек: 1 (они прочитаны как пробелы).%sДобавить "
                                   "прочитанные строки?"),
                                 {path, "\r", "\r"}));
            EXPECT_EQ(RowsOf(Opened().table), Joined(before, sampleRows)) << c.fixture;
            EXPECT_EQ(Opened().table.columnNames, (TextList{"a", "b", "c", "d"}));
            EXPECT_TRUE(form.Controls().saveButton->isVisible());
            EXPECT_EQ(RowsOf(OnDisk(0)), before);

            form.SaveImport();
            EXPECT_EQ(RowsOf(OnDisk(0)), Joined(before, sampleRows)) << c.fixture;
            form.UndoChange();
            EXPECT_EQ(RowsOf(Opened().table), before);
            EXPECT_EQ(RowsOf(OnDisk(0)), before) << c.fixture;
        });
    }
}

// Whatever leaves the CSV reading without rows to add adds none and stays in edit mode: the CSV window
// cancelled, "Нет" to the loss question, a file that cannot be read, one with a header alone.
TEST_F(CsvImport, NothingIsAddedWithoutTheUsersYesOrWithoutRows)
{
    const Text lossy = Write("lossy.csv", std::string("a,b\r\n1,\"x\0y\"\r\n", 14));
    const Text header = Write("header.csv", "a,b\n");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerCsv(std::nullopt);
        ImportCsv(form, lossy);
        EXPECT_TRUE(responder.messages.empty());
        EXPECT_TRUE(responder.infos.empty());
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());

        responder.AnswerMessage(MessageAnswer::Second);
        ImportCsv(form, lossy);
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("нулевых символов: 1 (они пропущены).")), Text::npos);
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());

        ImportCsv(form, PathOf("missing.csv"));
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  FormatText(U("Не удалось прочитать файл \"%s\": файла нет.\rСтроки не добавлены."),
                             {PathOf("missing.csv")}));

        ImportCsv(form, header);
        ASSERT_EQ(responder.infos.size(), 2u);
        EXPECT_EQ(responder.infos[1].text,
                  FormatText(U("В файле \"%s\" не прочитано ни одной строки таблицы.\rСтроки не добавлены."),
                             {header}));
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_FALSE(form.Controls().saveButton->isVisible());
    });
}

// The choices of the CSV window are those the file is read with; columns are taken by position, and those
// the table lacks, with rows longer than the first, are told before the rows come.
TEST_F(CsvImport, TheChosenWayOfReadingIsUsedAndExtraColumnsAreTold)
{
    const Text path = Write("rows.txt", "p|q\nr|s|t|u|v|w\n");
    Open(0, [&](EditorWindow& form) {
        CsvChoices choices;
        choices.separator = '|';
        choices.header = false;
        responder.AnswerCsv(choices);
        responder.AnswerMessage(MessageAnswer::First);
        ImportCsv(form, path);
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text,
                  FormatText(U("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%sстолбцов файла, "
                               "которых нет в таблице: 2 (столбцы берутся по порядку).%sДобавить прочитанные "
                               "строки?"),
                             {path, "\r", "\r"}));
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  U("Строк, в которых полей больше, чем в первой строке: 1 (первая из них, строка 2); для "
                    "лишних полей добавлены столбцы."));
        EXPECT_EQ(RowsOf(Opened().table), Joined(before, {{"p", "q", "", ""}, {"r", "s", "t", "u"}}));
        form.CancelImport();
        EXPECT_EQ(RowsOf(Opened().table), before);
    });
}

// What is changed in the CSV window itself is how the file is read.
TEST_F(CsvImport, TheWindowsChoicesAreTheReadings)
{
    const Text path = CopyFixture("semicolon-1251.csv", "statement.csv");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerCsvWindow([](CsvWindow& window) {
            EXPECT_TRUE(window.HeaderBox()->isChecked());
            window.HeaderBox()->setChecked(false);
            window.OkButton()->click();
        });
        responder.AnswerMessage(MessageAnswer::First);
        ImportCsv(form, path);
        ASSERT_EQ(Opened().table.rowCount, 5);
        EXPECT_EQ(RowsOf(Opened().table)[1], (TextList{U("Фамилия"), U("Город"), U("Сумма"), U("Заметка")}));
        EXPECT_EQ(RowsOf(Opened().table)[2], sampleRows[0]);
    });
}

// A CSV table far larger than its file is refused whole, in its own words.
TEST_F(CsvImport, ATooLargeTableIsRefused)
{
    const std::string bytes = std::string(999, ',') + "\n" + std::string(20000, '\n') + "x\n";
    const Text path = Write("wide.csv", bytes);
    Open(0, [&](EditorWindow& form) {
        ImportCsv(form, path);
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text.rfind(
                      FormatText(U("Таблица в файле CSV \"%s\" слишком велика"), {path}), 0),
                  0u)
            << ToUtf8(responder.infos[0].text);
        EXPECT_NE(responder.infos[0].text.find(U("Строки не добавлены.")), Text::npos);
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_FALSE(form.Controls().saveButton->isVisible());
    });
}

// A long reading shows its progress window; "Прервать" there adds nothing and says nothing.
TEST_F(CsvImport, AReadingStoppedInItsProgressWindowAddsNothing)
{
    std::string bytes = "a,b\n";
    for (int row = 0; row < 150000; ++row)
        bytes += "a fairly long first cell " + std::to_string(row) + ",second\n";
    const Text path = Write("big.csv", bytes);
    Open(0, [&](EditorWindow& form) {
        form.SetClock(test::StoppingClock(std::chrono::milliseconds(500)));
        ImportCsv(form, path);
        EXPECT_TRUE(responder.messages.empty());
        EXPECT_TRUE(responder.infos.empty());
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        EXPECT_EQ(test::ShownStopButton(), nullptr);

        // Left to run, it reads every row.
        form.SetClock({});
        ImportCsv(form, path);
        EXPECT_EQ(Opened().table.rowCount, 150001);
        EXPECT_TRUE(form.Controls().saveButton->isVisible());
    });
}

} // namespace
} // namespace tabulari
