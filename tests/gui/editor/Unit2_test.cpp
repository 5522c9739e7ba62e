/*
 * Drives the database editor window from outside: a test typically stores tables on disk, opens
 * one by its place in the catalogue, presses buttons inside the callback, and compares the grid,
 * the status line, the table in memory and the files. Store has to come before Open, and answers
 * to questions have to be queued before the command that asks them. The callback runs while the
 * window is open; the entry fields are gone once Open returns, though the window object and its
 * default button live on. Pixel expectations rest on an 800 by 600 screen.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "gui/editor/fieldstrip.h"
#include "testing/editortest.h"
#include "testing/fulldisk.h"
#include "gui/support/dialogparts.h"

namespace tabulari {
namespace {

using EditorWindow = EditorTest;

// The first number counts the rows of the table, the second those the grid shows; they part after
// a find or a duplicates run.
Text Status(int all, int shown)
{
    return U("Всего строк: ") + std::to_string(all) + U("; из них выведено: ") + std::to_string(shown);
}

// Fills fields from the left; those past the end of `texts` keep what they hold. There must be at
// least as many fields as texts. An empty list touches no field, so it can be passed after the
// fields are gone.
void Type(TForm2& form, const TextList& texts)
{
    for (std::size_t c = 0; c < texts.size(); ++c)
        form.FieldEdits[c]->setText(ToQString(texts[c]));
}

// `row` is a grid row, which may be a different table row after a find. The entry fields stay as
// they were: copying a row into them is the work of StringGrid1Click.
void SelectGridRow(TForm2& form, int row)
{
    form.StringGrid1->setCurrentIndex(form.StringGrid1->model()->index(row, 0));
}

TEST_F(EditorWindow, OpensTheSelectedDatabaseWithItsCaptionAndNoQuestionWithoutPassword)
{
    // The "2" is read back below as StorageMethod::TagLines, with the table in one file, and the
    // "0" as the sort column.
    Store(U("Склад"), "2", "0", MakeTable({"a"}, {{"1"}, {"2"}}));
    Open(0, [&](TForm2& form) {
        EXPECT_EQ(FromQString(form.windowTitle()), U("Склад"));
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"1"}, {"2"}}));
        EXPECT_EQ(form.StatusText(), Status(2, 2));
        EXPECT_TRUE(form.Button4->isVisible());
        EXPECT_FALSE(form.Button12->isVisible());
    });
    EXPECT_TRUE(responder.inputs.empty());
    EXPECT_EQ(app.database.TablePath, PathOf(U("Склад.txt")));
    EXPECT_EQ(app.database.Method, StorageMethod::TagLines);
    EXPECT_EQ(app.database.SortColumn, "0");
    // Closing the window destroys the entry fields.
    EXPECT_TRUE(forms->Form2.FieldEdits.empty());
}

// The database with one field is opened first so that anything left over from it would show in the
// second window: fields, grid, columns or status text.
TEST_F(EditorWindow, ADeletedMainFileOpensEmptyAfterAnotherDatabase)
{
    Store("full", "2", "0", MakeTable({"a"}, {{"1"}}));
    Store("gone", "2", "0", MakeTable({"a"}, {{"2"}}));
    ASSERT_TRUE(DeleteFile(PathOf("gone.txt")));
    Open(0, [](TForm2& form) { EXPECT_EQ(form.FieldEdits.size(), 1u); });
    Open(1, [](TForm2& form) {
        EXPECT_TRUE(form.FieldEdits.empty());
        EXPECT_FALSE(form.StringGrid1->isVisible());
        EXPECT_FALSE(form.Button9->isVisible());
        EXPECT_EQ(form.size(), QSize(491, 124));
        EXPECT_EQ(form.StatusText(), "");
    });
    EXPECT_EQ(app.table.ColumnCount, 0);
    // The user is told before the empty table shows, and only about the file that is missing.
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Файл \"") + PathOf("gone.txt") +
                  U("\" не найден!\rБаза данных \"gone\" будет открыта пустой. При первом изменении этот "
                    "файл будет создан заново."));
    // The notice stands between the two windows, so it came before the second one opened. Opening
    // alone does not create the file again.
    EXPECT_EQ(responder.asked, (std::vector<std::string>{"modal", "info", "modal"}));
    EXPECT_FALSE(Exists("gone.txt"));
}

TEST_F(EditorWindow, AProtectedDatabaseOpensOnlyWithItsPassword)
{
    Store("a", "1", "0", MakeTable({"x"}, {{"1"}}));
    forms = std::make_unique<Forms>(app);
    // The catalogue line gets the password after the windows read the catalogue: set it in memory too.
    const Text pin = "~E";
    CatalogueEntry entry{"a", pin, "1", "0"};
    app.catalogue.CatalogueLines[0] = CatalogueLine(entry);
    forms->Form1.ListBox1->setCurrentRow(0);
    responder.CancelInput();
    // Goes through the catalogue window and not through Open, because here the editor must not
    // appear. Cancelling the question gives one notice and no modal window.
    forms->Form1.Button4Click();
    ASSERT_EQ(responder.inputs.size(), 1u);
    EXPECT_EQ(responder.inputs[0].prompts.at(0), U("Введите пароль базы данных \"a\" для открытия"));
    EXPECT_TRUE(responder.modalWindows.empty());
    ASSERT_EQ(responder.infos.size(), 1u);
}

TEST_F(EditorWindow, LaysOutFieldsAndGridByTheColumnWidths)
{
    std::vector<TextList> rows(40, TextList{"x", "y", "z"});
    rows[0] = {"", "", "first"};
    Store("t", "2", "0", MakeTable({"one", "two", "three"}, rows, {"100", "abc", "60"}));
    // The sizes below are worked out for this height, so another screen stops the test here.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().height(), 600);
    Open(0, [](TForm2& form) {
        ASSERT_EQ(form.FieldEdits.size(), 3u);
        // A field starts one pixel after the previous one ends: 8 + 100 + 1 = 109, then 109 + 0 +
        // 1 = 110. The text "abc" has no digits and counts as width 0, yet its field and label
        // still exist.
        const QRect edits[] = {{8, 120, 100, 21}, {109, 120, 0, 21}, {110, 120, 60, 21}};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(form.FieldEdits[c]->geometry(), edits[c]) << c;
            EXPECT_EQ(form.FieldLabels[c]->pos(), QPoint(edits[c].x(), 105)) << c;
        }
        EXPECT_EQ(form.FieldLabels[1]->text(), "two");
        // Cells of 99, 0 and 59 pixels, each with the line at its right edge.
        EXPECT_EQ(form.StringGrid1->columnWidth(0), 100);
        EXPECT_EQ(form.StringGrid1->columnWidth(1), 1);
        EXPECT_EQ(form.StringGrid1->columnWidth(2), 60);
        EXPECT_EQ(form.StringGrid1->rowHeight(0), 17);
        // 40 rows want 683 pixels; two thirds of the work area are 400.
        EXPECT_EQ(form.StringGrid1->geometry(), QRect(8, 143, 181, 400));
        // The grid's 181 is each column width plus one, 101 + 1 + 61, and 18 more. Button9 starts
        // a pixel after the last field, at 110 + 60 + 1.
        EXPECT_EQ(form.Button9->geometry(), QRect(171, 120, 17, 21));
        // These columns need far less than 491, so the window does not shrink to them. The height
        // adds the grid's top, its 400 pixels, a gap of 8 and the status bar's 19: 570.
        EXPECT_EQ(form.size(), QSize(491, 143 + 400 + 8 + 19));
        EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, 551, 491, 19));
        // Centred by its outer size, frame included.
        const QSize outer = form.frameGeometry().size();
        EXPECT_EQ(form.pos(), QPoint((800 - outer.width()) / 2, (600 - outer.height()) / 2));
        // Empty cells are blank; nothing in the grid can be edited.
        const QAbstractItemModel* model = form.StringGrid1->model();
        EXPECT_FALSE(model->data(model->index(0, 0)).isValid());
        EXPECT_EQ(model->data(model->index(0, 2)).toString(), "first");
        EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_EQ(form.StringGrid1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(form.StringGrid1->horizontalHeader()->isHidden());
        EXPECT_EQ(form.StatusText(), Status(40, 40));
    });
}

// Where a field of the editor stands in the window's own coordinates, after any sideways scrolling.
QRect InWindow(const TForm2& form, const QWidget& field)
{
    return QRect(field.mapTo(&form, QPoint(0, 0)), field.size());
}

TEST_F(EditorWindow, FieldsWiderThanTheScreenScrollSidewaysUnderButtonsThatStayInView)
{
    struct Case {
        const char* what;
        TextList widths;
        // Sum of the widths, one pixel more per column, plus 18: 700 and 300 give 1020.
        int gridWidth;
    };
    const Case cases[] = {
        {"two wide columns", {"700", "300"}, 701 + 301 + 18},
        {"30 columns of 60", TextList(30, "60"), 30 * 61 + 18},
        {"a column of 500000", {"100", "500000", "50"}, 101 + 500001 + 51 + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextList names;
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            names.push_back("c" + std::to_string(i + 1));
        Store(c.what, "2", "0", MakeTable(names, {TextList(names.size(), "x")}, c.widths));
    }
    for (long index = 0; index < 3; ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.what);
        Open(index, [&](TForm2& form) {
            EXPECT_EQ(form.StringGrid1->size(), QSize(c.gridWidth, 20));
            // The window, frame included, takes the screen's width and no more, and stands on it.
            const QRect outer = form.frameGeometry();
            EXPECT_EQ(outer.width(), 800);
            EXPECT_EQ(outer.topLeft(), QPoint(0, (600 - outer.height()) / 2));
            const int client = form.width();
            const QScrollBar* bar = form.FieldArea->ScrollBar();
            ASSERT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->geometry(), QRect(0, 143 + 20 + 8, client, bar->height()));
            // The scrolled content is the grid with 8 pixels on either side, and the bar covers
            // what the client area cannot show. For the 1020-pixel grid that is 1036 less the
            // client width.
            EXPECT_EQ(bar->maximum(), 8 + c.gridWidth + 8 - client);
            EXPECT_EQ(form.height(), 143 + 20 + 8 + bar->height() + 19);
            EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, form.height() - 19, client, 19));

            // Scrolled to its end, the last field, "X" and the grid's right edge show; the buttons stay.
            form.FieldArea->ScrollBar()->setValue(bar->maximum());
            const QRect last = InWindow(form, *form.FieldEdits.back());
            EXPECT_GE(last.left(), 0);
            EXPECT_LT(InWindow(form, *form.Button9).right(), client);
            // QRect::right() is the last pixel inside, one less than left plus width, hence the -
            // 1 beside the margin of 8.
            EXPECT_EQ(InWindow(form, *form.StringGrid1).right(), client - 8 - 1);
            EXPECT_EQ(InWindow(form, *form.FieldLabels.back()).left(), last.left());
            EXPECT_EQ(form.Button11->geometry(), QRect(408, 72, 75, 25));
            EXPECT_EQ(form.Label2->pos(), QPoint(8, 56));

            // The first field comes back into view when it gets the focus.
            form.activateWindow();
            // A widget gets its focus event only in an active window, and that focus is what must
            // bring the bar back to 0.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            form.FieldEdits.front()->setFocus();
            EXPECT_EQ(bar->value(), 0);
            EXPECT_EQ(InWindow(form, *form.FieldEdits.front()).left(), 8);
        });
    }
}

// The grid takes 101 + 201 + 18 = 320, which with its margins stays under 491, so the bar is
// hidden and the height has no share for it.
TEST_F(EditorWindow, FieldsThatFitNeedNoSidewaysScrolling)
{
    Store("t", "2", "0", MakeTable({"a", "b"}, {{"1", "2"}}, {"100", "200"}));
    Open(0, [](TForm2& form) {
        EXPECT_FALSE(form.FieldArea->ScrollBar()->isVisible());
        EXPECT_EQ(form.size(), QSize(491, 143 + 20 + 8 + 19));
        EXPECT_EQ(InWindow(form, *form.FieldEdits[1]), QRect(109, 120, 200, 21));
    });
}

TEST(ColumnPixels, ReadsTheDigitsAndClampsWhatNoWindowCouldShow)
{
    // Digits are read up to the first other character, so "250px" gives 250 and "-5", which starts
    // with a sign, gives 0. Results are held to 1000000. The limit has to act before a number can
    // wrap: 4294967297 is 2^32 + 1 and would come out as 1 in 32 bits.
    const std::pair<const char*, int> cases[] = {
        {"100", 100},          {"abc", 0},         {"", 0},
        {"250px", 250},        {"-5", 0},          {"500000", 500000},
        {"1000000", 1000000},  {"1000001", 1000000},
        // NumberOf of these wraps past 2^32 into a negative width or a small one.
        {"4000000000", 1000000}, {"4294967297", 1000000}, {"99999999999999999999999", 1000000},
    };
    for (const auto& [text, pixels] : cases)
        EXPECT_EQ(ColumnPixels(text), pixels) << text;
}

TEST_F(EditorWindow, AWidthPastTheRangeOfNumbersIsReadClampedAndStoredAsItWas)
{
    Store("t", "2", "0", MakeTable({"a", "b"}, {{"1", "2"}}, {"4000000000", "60"}));
    const TextList before = LinesOf("t.txt");
    Open(0, [&](TForm2& form) {
        EXPECT_EQ(form.FieldEdits[0]->width(), 1000000);
        EXPECT_EQ(form.StringGrid1->width(), 1000001 + 61 + 18);
        EXPECT_EQ(form.frameGeometry().width(), 800);
        form.Button4Click();
    });
    // The row added rewrote the table; the width keeps its text.
    EXPECT_EQ(OnDisk(0).ColumnWidths, (TextList{"4000000000", "60"}));
    // Shows that the file really was rewritten; otherwise the widths above would match simply
    // because nothing was saved.
    EXPECT_NE(LinesOf("t.txt"), before);
}

TEST_F(EditorWindow, RowsThatFitShowNoScrollBar)
{
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, false}, {5, false}, {40, true}};
    // Serves first as name suffix and then as catalogue position, so both loops must go through
    // the cases in the same order.
    long index = 0;
    for (const auto& [rows, scrolls] : cases)
        Store("t" + std::to_string(index++), "2", "0",
              MakeTable({"k"}, std::vector<TextList>(rows, TextList{"x"})));
    index = 0;
    for (const auto& [rows, scrolls] : cases) {
        // The bindings are captured by copy under their own names because C++17 does not let a
        // lambda capture structured bindings directly.
        Open(index++, [&, rows = rows, scrolls = scrolls](TForm2& form) {
            QCoreApplication::processEvents();
            const QScrollBar* bar = form.StringGrid1->verticalScrollBar();
            EXPECT_EQ(bar->isVisible(), scrolls) << rows;
            // A hidden bar with a range left could still be scrolled by wheel or keys, so the
            // range is checked as well.
            EXPECT_EQ(bar->maximum() > 0, scrolls) << rows;
            // Each row that fits shows whole: the last ends where the border begins.
            if (!scrolls && rows > 0) {
                const int lastRow = rows - 1;
                EXPECT_EQ(form.StringGrid1->rowViewportPosition(lastRow) + form.StringGrid1->rowHeight(lastRow),
                          form.StringGrid1->viewport()->height())
                    << rows;
                // In a table of one row the first row is also the last and is a pixel shorter, 16
                // instead of 17; with two or five rows row 0 keeps its 17.
                EXPECT_EQ(form.StringGrid1->rowHeight(0), rows == 1 ? 16 : 17) << rows;
            }
        });
    }
}

TEST_F(EditorWindow, ANameWiderThanItsColumnIsCutAtTheColumnsEdge)
{
    Store("t", "2", "0", MakeTable({U("Наименование товара"), "b", "c"}, {}, {"30", "100", "16"}));
    Open(0, [](TForm2& form) {
        EXPECT_EQ(form.FieldLabels[0]->geometry(), QRect(8, 105, 30, 13));
        EXPECT_LE(RightOf(*form.FieldLabels[0]), form.FieldEdits[1]->x());
        // A name that fits keeps its own width.
        EXPECT_EQ(form.FieldLabels[1]->width(), form.FieldLabels[1]->fontMetrics().horizontalAdvance("b"));
        EXPECT_EQ(form.FieldLabels[0]->text(), QString::fromUtf8("Наименование товара"));
    });
}

TEST_F(EditorWindow, ARowWithCharactersOutsideTheCodePageIsStoredOnlyAfterYes)
{
    Store("t", "2", "-1", MakeTable({"k", "v"}, {{"a", "1"}}));
    // The Cyrillic letters and the euro sign exist in Windows-1251, the other two signs do not.
    // The cup is a surrogate pair in UTF-16, yet it must become one "?", not two.
    const QString typed = QString::fromUtf8("Чай 茶 🍵 €");
    Open(0, [&](TForm2& form) {
        const TextList before = LinesOf("t.txt");
        form.FieldEdits[0]->setText(typed);
        form.FieldEdits[1]->setText("2");
        // Queued before the click, which does not return until the question has been answered; 2
        // is the second button, "Нет".
        responder.AnswerMessage(2);
        form.Button4Click();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].shown,
                  QString::fromUtf8("В тексте \"Чай 茶 🍵 €\" есть знаки, которых нет в кодировке Windows-1251: "
                                    "茶 🍵\nОни будут сохранены как \"?\". Сохранить?"));
        EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
        // "Нет": nothing changes, the field keeps what was typed.
        EXPECT_EQ(LinesOf("t.txt"), before);
        EXPECT_EQ(form.StatusText(), Status(1, 1));
        EXPECT_EQ(form.FieldEdits[0]->text(), typed);

        // A change of a row asks the same; "Да" stores "?" for each character and the field shows it.
        SelectGridRow(form, 0);
        responder.AnswerMessage(1);
        form.Button5Click();
        EXPECT_EQ(responder.messages.size(), 2u);
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{U("Чай ? ? €"), "2"}}));
        EXPECT_EQ(form.FieldEdits[0]->text(), QString::fromUtf8("Чай ? ? €"));
    });
}

TEST_F(EditorWindow, FindShowsMatchingRowsAndMapsGridRowsBack)
{
    Store(
        "t", "2", "0",
        MakeTable({"a", "b"}, {{"x", "1"}, {"y", "2"}, {"key", "3"}, {"z", "4"}, {"w", "5"}, {"KEY", "6"}}));
    Open(0, [&](TForm2& form) {
        // "?" matches one character and case is ignored, so both "key" and "KEY" are found; the
        // empty second field sets no condition.
        Type(form, {"k?y", ""});
        form.Button7Click();
        EXPECT_TRUE(form.Button7->isDefault());
        EXPECT_FALSE(form.Button4->isDefault());
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{
                                      {"key", "3"}, {"KEY", "6"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}));
        EXPECT_EQ(form.StatusText(), Status(6, 2));
        // The second shown row is table row 5, and the first blank grid row maps to -1.
        EXPECT_EQ(form.GridRowToRow(1), 5);
        EXPECT_EQ(form.GridRowToRow(2), -1);
        EXPECT_EQ(form.StringGrid1->currentIndex().row(), 0);

        // Deleting the second shown row removes table row 5.
        SelectGridRow(form, 1);
        // Taking grid row 1 for table row 1 would delete "y" and leave "KEY" last. The find stays
        // in force, so one row of five is shown.
        form.Button6Click();
        EXPECT_EQ(form.StatusText(), Status(5, 1));
        EXPECT_EQ(RowsOf(OnDisk(0)).back(), (TextList{"w", "5"}));

        // A blank grid row holds no row: nothing changes, nothing is written.
        SelectGridRow(form, 3);
        const TextList before = LinesOf("t.txt");
        form.Button5Click();
        EXPECT_EQ(form.StatusText(), U("Выбрана пустая строчка!"));
        EXPECT_EQ(LinesOf("t.txt"), before);

        // Empty fields show every row again.
        form.Button9Click();
        form.Button7Click();
        EXPECT_EQ(form.StatusText(), Status(5, 5));
    });
    // A reopening reads every row afresh.
    Type(forms->Form2, {});
    Open(0, [](TForm2& form) { EXPECT_EQ(form.StatusText(), Status(5, 5)); });
}

TEST_F(EditorWindow, NewRowsGoToTheirPlaceByTheSortColumn)
{
    Store("t", "1", "0", MakeTable({"k", "v"}, {{"A", "1"}, {"C", "2"}, {"E", "3"}}, {}, {"k.txt", "v.txt"}));
    Open(0, [&](TForm2& form) {
        // "D" goes between "C" and "E". The second "C" goes after the one already there, so equal
        // keys keep the order in which they were added.
        Type(form, {"D", "new"});
        form.Button4Click();
        Type(form, {"C", "after"});
        form.Button4Click();
        const std::vector<TextList> expected = {
            {"A", "1"}, {"C", "2"}, {"C", "after"}, {"D", "new"}, {"E", "3"}};
        EXPECT_EQ(RowsOf(app.table), expected);
        EXPECT_EQ(RowsOf(OnDisk(0)), expected);
        EXPECT_EQ(LinesOf("v.txt"), (TextList{"1", "2", "after", "new", "3"}));
        EXPECT_EQ(form.StatusText(), Status(5, 5));

        // A click copies the row into the fields without its outer spaces; the change then stores them so.
        Type(form, {" x ", "changed"});
        form.Button4Click();
        // The leading space sorts the row before "A", and the table keeps both spaces until the
        // row passes through the fields.
        EXPECT_EQ(app.table.Cells[0][0], " x ");
        SelectGridRow(form, 0);
        form.StringGrid1Click();
        EXPECT_EQ(form.FieldEdits[0]->text(), "x");
        EXPECT_EQ(form.FieldEdits[1]->text(), "changed");
        // The fields now hold "x", which sorts after "E", so the changed row goes from first to
        // last.
        form.Button5Click();
        EXPECT_TRUE(form.Button5->isDefault());
        EXPECT_EQ(RowsOf(app.table).back(), (TextList{"x", "changed"}));

        // Enter in a field presses the default button: change again, on the row now selected.
        SelectGridRow(form, 0);
        form.FieldEdits[0]->setText("B");
        form.FieldEdits[0]->setFocus();
        // Button5 is the default since the change above. Row 0 is {"A", "1"} by now, but the
        // second field still holds "changed", so the row becomes {"B", "changed"} and stays before
        // "C".
        QTest::keyClick(form.FieldEdits[0], Qt::Key_Return);
        EXPECT_EQ(RowsOf(app.table)[0], (TextList{"B", "changed"}));
        EXPECT_EQ(RowsOf(app.table)[1], (TextList{"C", "2"}));
    });
}

TEST_F(EditorWindow, WithoutASortColumnRowsGoToTheEnd)
{
    Store("none", "2", "-1", MakeTable({"k"}, {{"b"}, {"a"}, {"c"}}));
    Store("empty", "2", "", MakeTable({"k"}, {{"b"}, {"d"}}));
    Open(0, [&](TForm2& form) {
        Type(form, {"a"});
        form.Button4Click();
        EXPECT_EQ(RowsOf(app.table), (std::vector<TextList>{{"b"}, {"a"}, {"c"}, {"a"}}));
        // Changing the first row moves it to the end.
        SelectGridRow(form, 0);
        Type(form, {"z"});
        // A changed row is placed like a new one, so without a sort column "b" turned into "z"
        // leaves the top.
        form.Button5Click();
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"c"}, {"a"}, {"z"}}));
    });
    // An empty sort text means the first column.
    Open(1, [&](TForm2& form) {
        Type(form, {"c"});
        form.Button4Click();
        EXPECT_EQ(RowsOf(OnDisk(1)), (std::vector<TextList>{{"b"}, {"c"}, {"d"}}));
    });
}

TEST_F(EditorWindow, ARowChangedOutOfTheFilterStaysShown)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"ab"}, {"b"}, {"ac"}}));
    Open(0, [&](TForm2& form) {
        Type(form, {"a"});
        form.Button7Click();
        EXPECT_EQ(form.StatusText(), Status(3, 2));
        SelectGridRow(form, 0);
        Type(form, {"zzz"});
        // The change does not run the find again. Without a sort column the row moves to the end
        // of the table, so "zzz" comes after "ac", and the count of shown rows stays 2.
        form.Button5Click();
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"ac"}, {"zzz"}, {""}}));
        EXPECT_EQ(form.StatusText(), Status(3, 2));
    });
}

TEST_F(EditorWindow, CommandsOnATableWithoutColumnsOnlyMoveTheDefaultButton)
{
    Store("t", "2", "0", Table{});
    Store("u", "2", "0", MakeTable({"k"}, {}));
    Open(0, [&](TForm2& form) {
        const TextList before = LinesOf("t.txt");
        // Without columns there are no fields and no rows to work on; the commands must leave the
        // file alone, though Button5 and Button7 still take the default.
        form.Button5Click();
        EXPECT_TRUE(form.Button5->isDefault());
        form.Button6Click();
        form.Button4Click();
        form.Button7Click();
        EXPECT_TRUE(form.Button7->isDefault());
        EXPECT_FALSE(form.Button4->isDefault());
        // Leaves the default where it was: Button7 still has it at the next opening.
        form.Button8Click();
        EXPECT_EQ(LinesOf("t.txt"), before);
    });
    // The default button stays across openings (a focused button would stand in for it while focused).
    Open(1, [](TForm2& form) {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.FieldEdits[0]->setFocus();
        EXPECT_TRUE(form.Button7->isDefault());
        EXPECT_FALSE(form.Button4->isDefault());
    });
}

TEST_F(EditorWindow, DuplicatesShowRowsWhoseTextRepeats)
{
    Store("t", "2", "0",
          MakeTable({"n", "k"}, {{"0", "a"}, {"1", "b"}, {"2", "a"}, {"3", "c"}, {"4", "b"}, {"5", "d"}}));
    Open(0, [&](TForm2& form) {
        // Queues the answer for the chooser that Button8Click opens: column 1, "k". There "a"
        // stands in rows 0 and 2 and "b" in 1 and 4, and they are shown in table order, not
        // grouped by text.
        Choose(1);
        form.Button8Click();
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{
                                      {"0", "a"}, {"1", "b"}, {"2", "a"}, {"4", "b"}, {"", ""}, {"", ""}}));
        EXPECT_EQ(form.StatusText(), Status(6, 4));
        EXPECT_TRUE(form.Button4->isDefault());
        // Cancelling the chooser changes nothing.
        Choose(-1);
        form.Button8Click();
        EXPECT_EQ(form.StatusText(), Status(6, 4));
    });
    // The editor and two choosers, the cancelled one included; index 1 is the first chooser.
    ASSERT_EQ(responder.modalWindows.size(), 3u);
    EXPECT_EQ(FromQString(responder.modalWindows[1]->windowTitle()), "t");
}

// The bubble window that a duplicates run shows, if one is up.
QWidget* Bubble()
{
    // The editor is a top-level window too, so the label's object name is what tells the bubble
    // apart.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->findChild<QLabel*>(QStringLiteral("label")) != nullptr)
            return window;
    }
    return nullptr;
}

TEST_F(EditorWindow, DuplicatesShowTheirProgressBubbleOnlyAfterASecond)
{
    const int rowCount = 20000;
    std::vector<TextList> rows;
    // The values 0 to 4999 occur twice and the other 10000 once, so 10000 rows count as
    // duplicates.
    for (int r = 0; r < rowCount; ++r)
        rows.push_back({std::to_string(r % 15000)});
    Store("big", "2", "0", MakeTable({"k"}, rows));
    Open(0, [&](TForm2& form) {
        // A clock that stands still: no bubble at all.
        form.SetClock([] { return std::chrono::steady_clock::time_point(); });
        Choose(0);
        form.Button8Click();
        EXPECT_EQ(form.StatusText(), Status(rowCount, 10000));

        // A clock that moves 0.4 s at each look; the bubble comes at the look after 1.2 s.
        std::chrono::steady_clock::time_point now;
        std::vector<QString> seen;
        // The state is recorded before the time moves on. The looks return 0.4, 0.8, 1.2 and 1.6
        // s; the fourth is the first more than a second after the start, and the bubble it brings
        // up is seen at the fifth. That makes four empty texts and then one percentage.
        form.SetClock([&] {
            const QWidget* bubble = Bubble();
            const auto* label = bubble ? bubble->findChild<QLabel*>(QStringLiteral("label")) : nullptr;
            seen.push_back(label ? label->text() : QString());
            if (bubble) {
                EXPECT_EQ(bubble->pos(), QPoint(form.x() + 3, form.y() + 29));
            }
            now += std::chrono::milliseconds(400);
            return now;
        });
        Choose(0);
        form.Button8Click();
        const QString text = QString::fromUtf8("\"Одинаковые строки\": ");
        const QString percent = text + QString::number(12288.0 / (rowCount - 1) * 100, 'f', 2) + "%";
        EXPECT_EQ(seen, (std::vector<QString>{"", "", "", "", percent}));
        EXPECT_EQ(Bubble(), nullptr);
        EXPECT_EQ(form.StatusText(), Status(rowCount, 10000));
    });
}

TEST_F(EditorWindow, AFileThatCannotBeWrittenIsNamedOnceAndTheChangeStaysShown)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"a"}}));
    const std::string stored = FileBytes("t.txt");
    Open(0, [&](TForm2& form) {
        Type(form, {"b"});
        {
            // The inner braces end the full disk straight after the click, so the comparisons read
            // the file under normal conditions.
            const test::FullDisk full;
            form.Button4Click();
        }
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  U("Не удалось записать файл \"") + PathOf("t.txt") + U("\": на диске нет места."));
        // The failed write leaves the old bytes whole while the grid keeps the new row, so from
        // here window and file differ.
        EXPECT_EQ(FileBytes("t.txt"), stored);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"a"}, {"b"}}));
        EXPECT_EQ(form.StatusText(), Status(2, 2));
    });
}

} // namespace
} // namespace tabulari
