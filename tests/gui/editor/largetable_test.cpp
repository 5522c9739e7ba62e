// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A large table opens at once with its first rows and is read whole on another thread: its commands wait
// meanwhile, the question about what it could not keep comes when the reading ends, and closing the
// window while it reads keeps nothing and writes nothing.
#include <chrono>
#include <fstream>
#include <future>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/paths.h"
#include "testing/editortest.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

constexpr int kRows = 400;

// Holds the reading on its thread until the test lets it go; lets it go at the latest when it ends.
class Gate
{
public:
    ~Gate() { Open(); }
    std::function<void()> Wait()
    {
        return [future = opened_.get_future().share()] { future.wait(); };
    }
    void Open()
    {
        if (!open_)
            opened_.set_value();
        open_ = true;
    }
    // Closed again for the next reading.
    void Rearm()
    {
        Open();
        opened_ = std::promise<void>();
        open_ = false;
    }

private:
    std::promise<void> opened_;
    bool open_ = false;
};

// Runs the events until the editor's reading ends, for ten seconds at most.
bool ReadingEnds(const EditorWindow& form)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (form.ReadingWhole() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !form.ReadingWhole();
}

std::vector<QPushButton*> Commands(const EditorWindow& form)
{
    return {form.Controls().addColumnButton,    form.Controls().changeColumnButton,
            form.Controls().deleteColumnButton, form.Controls().sortButton,
            form.Controls().addRowButton,       form.Controls().changeRowButton,
            form.Controls().deleteRowButton,    form.Controls().findButton,
            form.Controls().duplicatesButton,   form.Controls().importButton};
}

class LargeTable : public EditorTest
{
protected:
    // Reads ahead every table above 1 000 bytes, showing the rows of its first 2 048 bytes at once.
    void ReadAheadFromTheFirstBytes()
    {
        forms = std::make_unique<ProgramWindows>(program);
        forms->editorWindow.SetReadAhead(
            {.fromBytes = 1000, .headBytes = 2048, .beforeReading = gate.Wait()});
    }
    static Table Numbered(int rows)
    {
        std::vector<TextList> cells;
        for (int r = 0; r < rows; ++r)
            cells.push_back({"row " + std::to_string(r), std::to_string(r * 7)});
        return MakeTable({"name", "number"}, cells, {"90", "60"}, {"name.txt", "number.txt"});
    }
    static void Put(const Text& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    Gate gate;
};

class LargeTableByMethod : public LargeTable, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(LargeTableByMethod, ShowsItsFirstRowsAtOnceAndItsCommandsWaitUntilItIsReadWhole)
{
    Store("t", GetParam(), "-1", Numbered(kRows));
    ReadAheadFromTheFirstBytes();
    bool shown = false;
    Open(0, [&](EditorWindow& form) {
        shown = true;
        EXPECT_TRUE(form.ReadingWhole());
        const std::vector<TextList> first = GridRows(form);
        EXPECT_GT(first.size(), 5u);
        EXPECT_LT(first.size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(first[0], (TextList{"row 0", "0"}));
        EXPECT_EQ(first[5], (TextList{"row 5", "35"}));
        for (QPushButton* command : Commands(form)) {
            EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
            EXPECT_TRUE(command->toolTip().contains(QString::fromUtf8("не прочитана до конца")));
        }
        EXPECT_TRUE(form.Controls().stopReadingButton->isVisible());
        EXPECT_EQ(form.StatusText().rfind(U("Чтение"), 0), 0u) << ToUtf8(form.StatusText());

        gate.Open();
        ASSERT_TRUE(ReadingEnds(form));
        const std::vector<TextList> all = GridRows(form);
        ASSERT_EQ(all.size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(all.back(), (TextList{"row 399", "2793"}));
        for (QPushButton* command : Commands(form))
            EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
        EXPECT_EQ(form.Controls().importButton->toolTip(),
                  QString::fromUtf8("Для добавления строк, хранящихся в файле, выберите эту опцию"));
        EXPECT_FALSE(form.Controls().stopReadingButton->isVisible());
        EXPECT_EQ(form.StatusText(), U("Всего строк: 400; из них выведено: 400"));

        // The table read on the other thread is the one the commands write.
        form.Controls().fieldEdits[0]->setText("new");
        form.AddRow();
        EXPECT_TRUE(form.Controls().undoButton->isEnabled());
    });
    EXPECT_TRUE(shown);
    Table expected = Numbered(kRows);
    GrowRows(expected, kRows + 1);
    expected.cells[0][kRows] = "new";
    ExpectSameCells(OnDisk(0), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, LargeTableByMethod, ::testing::Values("1", "2", "3"));

TEST_F(LargeTable, TheQuestionAboutWhatCouldNotBeReadComesWhenTheReadingEndsBeforeAnyWrite)
{
    Store("t", "2", "-1", Numbered(kRows));
    const Text path = PathOf("t.txt");
    const std::string bytes = FileBytes("t.txt") + "not a line of the table\r\n";
    Put(path, bytes);
    for (const MessageAnswer answer : {MessageAnswer::Closed, MessageAnswer::First}) {
        SCOPED_TRACE(static_cast<int>(answer));
        gate.Rearm();
        ReadAheadFromTheFirstBytes();
        responder.messages.clear();
        responder.AnswerMessage(answer);
        Open(0, [&](EditorWindow& form) {
            EXPECT_TRUE(form.ReadingWhole());
            EXPECT_TRUE(responder.messages.empty());
            gate.Open();
            ASSERT_TRUE(ReadingEnds(form));
            ASSERT_EQ(responder.messages.size(), 1u);
            EXPECT_NE(responder.messages[0].text.find(U("будет перезаписан")), Text::npos);
            // "Нет" closes the window; "Да" leaves it with the table read.
            EXPECT_EQ(form.isVisible(), answer == MessageAnswer::First);
            EXPECT_EQ(Opened().table.rowCount > 0, answer == MessageAnswer::First);
        });
        EXPECT_EQ(FileBytes("t.txt"), bytes);
    }
}

// The files the reading on the other thread read are stamped as it read them: a column file another program
// changes after the reading ended is asked about before the next write.
TEST_F(LargeTable, AColumnFileChangedAfterTheReadingEndedIsAskedAbout)
{
    Store("t", "1", "-1", Numbered(kRows));
    ReadAheadFromTheFirstBytes();
    Open(0, [&](EditorWindow& form) {
        gate.Open();
        ASSERT_TRUE(ReadingEnds(form));
        TextList numbers = LinesOf("number.txt");
        numbers[0] = "x";
        ASSERT_TRUE(SaveLines(numbers, PathOf("number.txt")));
        const std::string changed = FileBytes("number.txt");
        responder.AnswerMessage(MessageAnswer::First); // "Прочитать"
        form.Controls().fieldEdits[0]->setText("new");
        form.AddRow();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("изменен другой программой")), Text::npos)
            << ToUtf8(responder.messages[0].text);
        EXPECT_EQ(FileBytes("number.txt"), changed);
    });
}

TEST_F(LargeTable, ClosingTheWindowWhileItReadsKeepsNothingAsksNothingAndWritesNothing)
{
    Store("t", "2", "-1", Numbered(kRows));
    const std::string bytes = FileBytes("t.txt") + "not a line of the table\r\n";
    Put(PathOf("t.txt"), bytes);
    ReadAheadFromTheFirstBytes();
    Open(0, [&](EditorWindow& form) {
        ASSERT_TRUE(form.ReadingWhole());
        gate.Open();
        form.Controls().stopReadingButton->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.ReadingWhole());
        // The reading's end, had it been heard, would have asked.
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_TRUE(NothingOpen());
    EXPECT_EQ(FileBytes("t.txt"), bytes);
}

TEST_F(LargeTable, AWorkbookOfSeveralSheetsShowsNoSheetUntilTheUserChoseOne)
{
    std::string rows;
    for (int r = 0; r < kRows; ++r)
        rows += "<Row><Cell><Data ss:Type=\"String\">b" + std::to_string(r) + "</Data></Cell></Row>\r\n";
    Put(PathOf("t.xml"), "<?xml version=\"1.0\"?>\r\n<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:"
                         "spreadsheet\">\r\n<Worksheet ss:Name=\"A\"><Table><Row><Cell><Data "
                         "ss:Type=\"String\">a</Data></Cell></Row></Table></Worksheet>\r\n<Worksheet "
                         "ss:Name=\"B\"><Table>\r\n" +
                             rows + "</Table></Worksheet>\r\n</Workbook>\r\n");
    AddToCatalogue({"t", "", "3", "-1"});
    ReadAheadFromTheFirstBytes();
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(Opened().table.rowCount, 0);
        Choose(1);
        // The other sheet is not kept.
        responder.AnswerMessage(MessageAnswer::First);
        gate.Open();
        ASSERT_TRUE(ReadingEnds(form));
        const std::vector<TextList> shown = GridRows(form);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(shown.back(), TextList{"b399"});
    });
    EXPECT_EQ(responder.modalWindows.size(), 2u);
}

} // namespace
} // namespace tabulari
