// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "gui/dialogs/dialogparts.h"
#include "gui/editor/fieldstrip.h"
#include "platform/fileoperations.h"
#include "testing/editortest.h"
#include "testing/fulldisk.h"
#include "testing/progressstop.h"

namespace tabulari {
namespace {

using EditorWindowTest = EditorTest;

Text Status(int all, int shown)
{
    return U("Всего строк: ") + std::to_string(all) + U("; из них выведено: ") + std::to_string(shown);
}

TEST_F(EditorWindowTest, OpensTheSelectedDatabaseWithItsCaptionAndNoQuestionWithoutPassword)
{
    Store(U("Склад"), "2", "0", MakeTable({"a"}, {{"1"}, {"2"}}));
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(FromQString(form.windowTitle()), U("Склад"));
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"1"}, {"2"}}));
        EXPECT_EQ(form.StatusText(), Status(2, 2));
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        EXPECT_FALSE(form.Controls().saveButton->isVisible());
        EXPECT_EQ(Opened().database.tablePath, PathOf(U("Склад.txt")));
        EXPECT_EQ(Opened().database.method, StorageMethod::TagLines);
        EXPECT_EQ(Opened().database.sortColumn, "0");
    });
    EXPECT_TRUE(responder.inputs.empty());
    // Nothing of the table outlives its window.
    EXPECT_TRUE(NothingOpen());
    // Closing the window destroys the entry fields.
    EXPECT_TRUE(forms->editorWindow.Controls().fieldEdits.empty());
}

TEST_F(EditorWindowTest, ADeletedMainFileOpensEmptyAfterAnotherDatabase)
{
    Store("full", "2", "0", MakeTable({"a"}, {{"1"}}));
    Store("gone", "2", "0", MakeTable({"a"}, {{"2"}}));
    ASSERT_TRUE(DeleteFile(PathOf("gone.txt")));
    Open(0, [](EditorWindow& form) { EXPECT_EQ(form.Controls().fieldEdits.size(), 1u); });
    Open(1, [](EditorWindow& form) {
        EXPECT_TRUE(form.Controls().fieldEdits.empty());
        EXPECT_FALSE(form.Controls().grid->isVisible());
        EXPECT_FALSE(form.Controls().clearFieldsButton->isVisible());
        EXPECT_EQ(form.size(), QSize(491, 124));
        EXPECT_EQ(form.StatusText(), "");
    });
    EXPECT_TRUE(NothingOpen());
    // The user is told before the empty table shows, and only about the file that is missing.
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Файл \"") + PathOf("gone.txt") +
                  U("\" не найден!\rБаза данных \"gone\" будет открыта пустой. При первом изменении этот "
                    "файл будет создан заново."));
    EXPECT_EQ(responder.asked, (std::vector<std::string>{"modal", "info", "modal"}));
    EXPECT_FALSE(Exists("gone.txt"));
}

TEST_F(EditorWindowTest, AProtectedDatabaseOpensOnlyWithItsPassword)
{
    Store("a", "1", "0", MakeTable({"x"}, {{"1"}}));
    forms = std::make_unique<ProgramWindows>(program);
    // The catalogue line gets the password after the windows read the catalogue: set it in memory too.
    const Text pin = "~E";
    CatalogueEntry entry{"a", pin, "1", "0"};
    program.catalogue.catalogueLines[0] = CatalogueLine(entry);
    forms->catalogueWindow.Controls().databaseList->setCurrentRow(0);
    responder.CancelInput();
    forms->catalogueWindow.OpenDatabase();
    ASSERT_EQ(responder.inputs.size(), 1u);
    EXPECT_EQ(responder.inputs[0].prompts.at(0), U("Введите пароль базы данных \"a\" для открытия"));
    EXPECT_TRUE(responder.modalWindows.empty());
    ASSERT_EQ(responder.infos.size(), 1u);
}

TEST_F(EditorWindowTest, LaysOutFieldsAndGridByTheColumnWidths)
{
    std::vector<TextList> rows(40, TextList{"x", "y", "z"});
    rows[0] = {"", "", "first"};
    Store("t", "2", "0", MakeTable({"one", "two", "three"}, rows, {"100", "abc", "60"}));
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().height(), 600);
    Open(0, [](EditorWindow& form) {
        ASSERT_EQ(form.Controls().fieldEdits.size(), 3u);
        const QRect edits[] = {{8, 120, 100, 21}, {109, 120, 64, 21}, {174, 120, 60, 21}};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(form.Controls().fieldEdits[c]->geometry(), edits[c]) << c;
            EXPECT_EQ(form.Controls().fieldLabels[c]->pos(), QPoint(edits[c].x(), 105)) << c;
        }
        EXPECT_EQ(form.Controls().fieldLabels[1]->text(), "two");
        // Cells of 99, 64 and 59 pixels, each with the line at its right edge; "abc" holds no width and
        // is drawn at the default.
        EXPECT_EQ(form.Controls().grid->columnWidth(0), 100);
        EXPECT_EQ(form.Controls().grid->columnWidth(1), 65);
        EXPECT_EQ(form.Controls().grid->columnWidth(2), 60);
        EXPECT_EQ(form.Controls().grid->rowHeight(0), 17);
        // 40 rows want 683 pixels; two thirds of the work area are 400.
        EXPECT_EQ(form.Controls().grid->geometry(), QRect(8, 143, 245, 400));
        EXPECT_EQ(form.Controls().clearFieldsButton->geometry(), QRect(235, 120, 17, 21));
        EXPECT_EQ(form.size(), QSize(491, 143 + 400 + 8 + 19));
        EXPECT_EQ(form.Controls().statusBar->geometry(), QRect(0, 551, 491, 19));
        // Centred by its outer size, frame included.
        const QSize outer = form.frameGeometry().size();
        EXPECT_EQ(form.pos(), QPoint((800 - outer.width()) / 2, (600 - outer.height()) / 2));
        // Empty cells are blank; nothing in the grid can be edited.
        const QAbstractItemModel* model = form.Controls().grid->model();
        EXPECT_FALSE(model->data(model->index(0, 0)).isValid());
        EXPECT_EQ(model->data(model->index(0, 2)).toString(), "first");
        EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_EQ(form.Controls().grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(form.Controls().grid->horizontalHeader()->isHidden());
        EXPECT_EQ(form.StatusText(), Status(40, 40));
    });
}

// Where a field of the editor stands in the window's own coordinates, after any sideways scrolling.
QRect InWindow(const EditorWindow& form, const QWidget& field)
{
    return QRect(field.mapTo(&form, QPoint(0, 0)), field.size());
}

TEST_F(EditorWindowTest, FieldsWiderThanTheScreenScrollSidewaysUnderButtonsThatStayInView)
{
    struct Case {
        const char* what;
        TextList widths;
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
        Open(index, [&](EditorWindow& form) {
            EXPECT_EQ(form.Controls().grid->size(), QSize(c.gridWidth, 20));
            // The window, frame included, takes the screen's width and no more, and stands on it.
            const QRect outer = form.frameGeometry();
            EXPECT_EQ(outer.width(), 800);
            EXPECT_EQ(outer.topLeft(), QPoint(0, (600 - outer.height()) / 2));
            const int client = form.width();
            const QScrollBar* bar = form.Controls().fieldArea->ScrollBar();
            ASSERT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->geometry(), QRect(0, 143 + 20 + 8, client, bar->height()));
            EXPECT_EQ(bar->maximum(), 8 + c.gridWidth + 8 - client);
            EXPECT_EQ(form.height(), 143 + 20 + 8 + bar->height() + 19);
            EXPECT_EQ(form.Controls().statusBar->geometry(), QRect(0, form.height() - 19, client, 19));

            // Scrolled to its end, the last field, "X" and the grid's right edge show; the buttons stay.
            form.Controls().fieldArea->ScrollBar()->setValue(bar->maximum());
            const QRect last = InWindow(form, *form.Controls().fieldEdits.back());
            EXPECT_GE(last.left(), 0);
            EXPECT_LT(InWindow(form, *form.Controls().clearFieldsButton).right(), client);
            EXPECT_EQ(InWindow(form, *form.Controls().grid).right(), client - 8 - 1);
            EXPECT_EQ(InWindow(form, *form.Controls().fieldLabels.back()).left(), last.left());
            EXPECT_EQ(form.Controls().importButton->geometry(), QRect(408, 72, 75, 25));
            EXPECT_EQ(form.Controls().rowsLabel->pos(), QPoint(8, 56));

            // The first field comes back into view when it gets the focus.
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            form.Controls().fieldEdits.front()->setFocus();
            EXPECT_EQ(bar->value(), 0);
            EXPECT_EQ(InWindow(form, *form.Controls().fieldEdits.front()).left(), 8);
        });
    }
}

TEST_F(EditorWindowTest, FieldsThatFitNeedNoSidewaysScrolling)
{
    Store("t", "2", "0", MakeTable({"a", "b"}, {{"1", "2"}}, {"100", "200"}));
    Open(0, [](EditorWindow& form) {
        EXPECT_FALSE(form.Controls().fieldArea->ScrollBar()->isVisible());
        EXPECT_EQ(form.size(), QSize(491, 143 + 20 + 8 + 19));
        EXPECT_EQ(InWindow(form, *form.Controls().fieldEdits[1]), QRect(109, 120, 200, 21));
    });
}

// Centred when it opens; after a change it grows where the user put it, so no button moves under the
// mouse, and only what would leave the work area is pulled back into it.
TEST_F(EditorWindowTest, StaysWhereTheUserPutItAndGrowsInsideTheWorkArea)
{
    Store("t", "2", "0", MakeTable({"a"}, {{"1"}}, {"60"}));
    Open(0, [](EditorWindow& form) {
        const QSize opened = form.frameGeometry().size();
        EXPECT_EQ(form.pos(), QPoint((800 - opened.width()) / 2, (600 - opened.height()) / 2));
        const auto addRow = [&form] {
            form.Controls().fieldEdits[0]->setText("x");
            form.AddRow();
        };
        form.move(40, 30);
        addRow();
        EXPECT_EQ(form.pos(), QPoint(40, 30));
        EXPECT_GT(form.frameGeometry().height(), opened.height());

        form.move(40, 600 - form.frameGeometry().height());
        addRow();
        EXPECT_EQ(form.frameGeometry().left(), 40);
        EXPECT_EQ(form.frameGeometry().bottom(), 599);
    });
}

TEST(ColumnPixels, ReadsTheDigitsAndClampsWhatNoWindowCouldShow)
{
    const std::pair<const char*, int> cases[] = {
        {"100", 100},
        // No digit at all: a column read without a width, drawn at the grid's default.
        {"abc", 64},
        {"", 64},
        {"250px", 250},
        {"-5", 0},
        {"500000", 500000},
        {"1000000", 1000000},
        {"1000001", 1000000},
        // NumberOf of these wraps past 2^32 into a negative width or a small one.
        {"4000000000", 1000000},
        {"4294967297", 1000000},
        {"99999999999999999999999", 1000000},
    };
    for (const auto& [text, pixels] : cases)
        EXPECT_EQ(ColumnPixels(text), pixels) << text;
}

TEST_F(EditorWindowTest, AWidthPastTheRangeOfNumbersIsReadClampedAndStoredAsItWas)
{
    Store("t", "2", "0", MakeTable({"a", "b"}, {{"1", "2"}}, {"4000000000", "60"}));
    const TextList before = LinesOf("t.txt");
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(form.Controls().fieldEdits[0]->width(), 1000000);
        EXPECT_EQ(form.Controls().grid->width(), 1000001 + 61 + 18);
        EXPECT_EQ(form.frameGeometry().width(), 800);
        form.AddRow();
    });
    // The row added rewrote the table; the width keeps its text.
    EXPECT_EQ(OnDisk(0).columnWidths, (TextList{"4000000000", "60"}));
    EXPECT_NE(LinesOf("t.txt"), before);
}

TEST_F(EditorWindowTest, RowsThatFitShowNoScrollBar)
{
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, false}, {5, false}, {40, true}};
    long index = 0;
    for (const auto& [rows, scrolls] : cases)
        Store("t" + std::to_string(index++), "2", "0",
              MakeTable({"k"}, std::vector<TextList>(rows, TextList{"x"})));
    index = 0;
    for (const auto& [rows, scrolls] : cases) {
        Open(index++, [&, rows = rows, scrolls = scrolls](EditorWindow& form) {
            QCoreApplication::processEvents();
            const QScrollBar* bar = form.Controls().grid->verticalScrollBar();
            EXPECT_EQ(bar->isVisible(), scrolls) << rows;
            EXPECT_EQ(bar->maximum() > 0, scrolls) << rows;
            // Each row that fits shows whole: the last ends where the border begins.
            if (!scrolls && rows > 0) {
                const int lastRow = rows - 1;
                EXPECT_EQ(form.Controls().grid->rowViewportPosition(lastRow) +
                              form.Controls().grid->rowHeight(lastRow),
                          form.Controls().grid->viewport()->height())
                    << rows;
                EXPECT_EQ(form.Controls().grid->rowHeight(0), rows == 1 ? 16 : 17) << rows;
            }
        });
    }
}

TEST_F(EditorWindowTest, ANameWiderThanItsColumnIsCutAtTheColumnsEdge)
{
    Store("t", "2", "0", MakeTable({U("Наименование товара"), "b", "c"}, {}, {"30", "100", "16"}));
    Open(0, [](EditorWindow& form) {
        EXPECT_EQ(form.Controls().fieldLabels[0]->geometry(), QRect(8, 105, 30, 13));
        EXPECT_LE(RightOf(*form.Controls().fieldLabels[0]), form.Controls().fieldEdits[1]->x());
        // A name that fits keeps its own width.
        EXPECT_EQ(form.Controls().fieldLabels[1]->width(),
                  form.Controls().fieldLabels[1]->fontMetrics().horizontalAdvance("b"));
        EXPECT_EQ(form.Controls().fieldLabels[0]->text(), QString::fromUtf8("Наименование товара"));
    });
}

TEST_F(EditorWindowTest, ARowWithCharactersOutsideTheCodePageIsStoredOnlyAfterYes)
{
    Store("t", "2", "-1", MakeTable({"k", "v"}, {{"a", "1"}}));
    const QString typed = QString::fromUtf8("Чай 茶 🍵 €");
    Open(0, [&](EditorWindow& form) {
        const TextList before = LinesOf("t.txt");
        form.Controls().fieldEdits[0]->setText(typed);
        form.Controls().fieldEdits[1]->setText("2");
        responder.AnswerMessage(MessageAnswer::Second);
        form.AddRow();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(
            responder.messages[0].shown,
            QString::fromUtf8("В тексте \"Чай 茶 🍵 €\" есть знаки, которых нет в кодировке Windows-1251: "
                              "茶 🍵\nОни будут сохранены как \"?\". Сохранить?"));
        EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
        // "Нет": nothing changes, the field keeps what was typed.
        EXPECT_EQ(LinesOf("t.txt"), before);
        EXPECT_EQ(form.StatusText(), Status(1, 1));
        EXPECT_EQ(form.Controls().fieldEdits[0]->text(), typed);

        // A change of a row asks the same; "Да" stores "?" for each character and the field shows it.
        SelectGridRow(form, 0);
        responder.AnswerMessage(MessageAnswer::First);
        form.ChangeRow();
        EXPECT_EQ(responder.messages.size(), 2u);
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{U("Чай ? ? €"), "2"}}));
        EXPECT_EQ(form.Controls().fieldEdits[0]->text(), QString::fromUtf8("Чай ? ? €"));
    });
}

TEST_F(EditorWindowTest, FindShowsMatchingRowsAndMapsGridRowsBack)
{
    Store(
        "t", "2", "0",
        MakeTable({"a", "b"}, {{"x", "1"}, {"y", "2"}, {"key", "3"}, {"z", "4"}, {"w", "5"}, {"KEY", "6"}}));
    Open(0, [&](EditorWindow& form) {
        Type(form, {"k?y", ""});
        form.FindRows();
        EXPECT_TRUE(form.Controls().findButton->isDefault());
        EXPECT_FALSE(form.Controls().addRowButton->isDefault());
        // Only the rows found: no blank ruled rows below them.
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"key", "3"}, {"KEY", "6"}}));
        EXPECT_EQ(form.StatusText(), Status(6, 2));
        EXPECT_EQ(form.GridRowToRow(1), 5);
        EXPECT_EQ(form.GridRowToRow(2), -1);
        EXPECT_EQ(form.Controls().grid->currentIndex().row(), 0);

        // Deleting the second shown row removes table row 5.
        SelectGridRow(form, 1);
        form.DeleteRow();
        EXPECT_EQ(form.StatusText(), Status(5, 1));
        EXPECT_EQ(RowsOf(OnDisk(0)).back(), (TextList{"w", "5"}));

        // A find of nothing leaves one blank grid row, which holds no row: nothing changes, nothing is
        // written.
        Type(form, {"nothing", ""});
        form.FindRows();
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"", ""}}));
        SelectGridRow(form, 0);
        const TextList before = LinesOf("t.txt");
        form.ChangeRow();
        EXPECT_EQ(form.StatusText(), U("Выбрана пустая строчка!"));
        EXPECT_EQ(LinesOf("t.txt"), before);

        // Empty fields show every row again.
        form.ClearFields();
        form.FindRows();
        EXPECT_EQ(form.StatusText(), Status(5, 5));
    });
    // A reopening reads every row afresh.
    Type(forms->editorWindow, {});
    Open(0, [](EditorWindow& form) { EXPECT_EQ(form.StatusText(), Status(5, 5)); });
}

TEST_F(EditorWindowTest, NewRowsGoToTheirPlaceByTheSortColumn)
{
    Store("t", "1", "0", MakeTable({"k", "v"}, {{"A", "1"}, {"C", "2"}, {"E", "3"}}, {}, {"k.txt", "v.txt"}));
    Open(0, [&](EditorWindow& form) {
        Type(form, {"D", "new"});
        form.AddRow();
        Type(form, {"C", "after"});
        form.AddRow();
        const std::vector<TextList> expected = {
            {"A", "1"}, {"C", "2"}, {"C", "after"}, {"D", "new"}, {"E", "3"}};
        EXPECT_EQ(RowsOf(Opened().table), expected);
        EXPECT_EQ(RowsOf(OnDisk(0)), expected);
        EXPECT_EQ(LinesOf("v.txt"), (TextList{"1", "2", "after", "new", "3"}));
        EXPECT_EQ(form.StatusText(), Status(5, 5));

        // A click copies the row into the fields without its outer spaces; the change then stores them so.
        Type(form, {" x ", "changed"});
        form.AddRow();
        EXPECT_EQ(Opened().table.cells[0][0], " x ");
        SelectGridRow(form, 0);
        form.CopyRowToFields();
        EXPECT_EQ(form.Controls().fieldEdits[0]->text(), "x");
        EXPECT_EQ(form.Controls().fieldEdits[1]->text(), "changed");
        form.ChangeRow();
        EXPECT_TRUE(form.Controls().changeRowButton->isDefault());
        EXPECT_EQ(RowsOf(Opened().table).back(), (TextList{"x", "changed"}));

        // Enter in a field presses the default button: change again, on the row now selected.
        SelectGridRow(form, 0);
        form.Controls().fieldEdits[0]->setText("B");
        form.Controls().fieldEdits[0]->setFocus();
        QTest::keyClick(form.Controls().fieldEdits[0], Qt::Key_Return);
        EXPECT_EQ(RowsOf(Opened().table)[0], (TextList{"B", "changed"}));
        EXPECT_EQ(RowsOf(Opened().table)[1], (TextList{"C", "2"}));
    });
}

TEST_F(EditorWindowTest, WithoutASortColumnRowsGoToTheEnd)
{
    Store("none", "2", "-1", MakeTable({"k"}, {{"b"}, {"a"}, {"c"}}));
    Store("empty", "2", "", MakeTable({"k"}, {{"b"}, {"d"}}));
    Open(0, [&](EditorWindow& form) {
        Type(form, {"a"});
        form.AddRow();
        EXPECT_EQ(RowsOf(Opened().table), (std::vector<TextList>{{"b"}, {"a"}, {"c"}, {"a"}}));
        // Changing the first row moves it to the end.
        SelectGridRow(form, 0);
        Type(form, {"z"});
        form.ChangeRow();
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"c"}, {"a"}, {"z"}}));
    });
    // An empty sort text means the first column.
    Open(1, [&](EditorWindow& form) {
        Type(form, {"c"});
        form.AddRow();
        EXPECT_EQ(RowsOf(OnDisk(1)), (std::vector<TextList>{{"b"}, {"c"}, {"d"}}));
    });
}

TEST_F(EditorWindowTest, ARowChangedOutOfTheFilterStaysShown)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"ab"}, {"b"}, {"ac"}}));
    Open(0, [&](EditorWindow& form) {
        Type(form, {"a"});
        form.FindRows();
        EXPECT_EQ(form.StatusText(), Status(3, 2));
        SelectGridRow(form, 0);
        Type(form, {"zzz"});
        form.ChangeRow();
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"ac"}, {"zzz"}}));
        EXPECT_EQ(form.StatusText(), Status(3, 2));
    });
}

TEST_F(EditorWindowTest, CommandsOnATableWithoutColumnsOnlyMoveTheDefaultButton)
{
    Store("t", "2", "0", Table{});
    Store("u", "2", "0", MakeTable({"k"}, {}));
    Open(0, [&](EditorWindow& form) {
        const TextList before = LinesOf("t.txt");
        form.ChangeRow();
        EXPECT_TRUE(form.Controls().changeRowButton->isDefault());
        form.DeleteRow();
        form.AddRow();
        form.FindRows();
        EXPECT_TRUE(form.Controls().findButton->isDefault());
        EXPECT_FALSE(form.Controls().addRowButton->isDefault());
        form.ShowDuplicates();
        EXPECT_EQ(LinesOf("t.txt"), before);
    });
    // The default button stays across openings (a focused button would stand in for it while focused).
    Open(1, [](EditorWindow& form) {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Controls().fieldEdits[0]->setFocus();
        EXPECT_TRUE(form.Controls().findButton->isDefault());
        EXPECT_FALSE(form.Controls().addRowButton->isDefault());
    });
}

TEST_F(EditorWindowTest, DuplicatesShowRowsWhoseTextRepeats)
{
    Store("t", "2", "0",
          MakeTable({"n", "k"}, {{"0", "a"}, {"1", "b"}, {"2", "a"}, {"3", "c"}, {"4", "b"}, {"5", "d"}}));
    Open(0, [&](EditorWindow& form) {
        Choose(1);
        form.ShowDuplicates();
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"0", "a"}, {"1", "b"}, {"2", "a"}, {"4", "b"}}));
        EXPECT_EQ(form.StatusText(), Status(6, 4));
        EXPECT_TRUE(form.Controls().addRowButton->isDefault());
        // Cancelling the chooser changes nothing.
        Choose(-1);
        form.ShowDuplicates();
        EXPECT_EQ(form.StatusText(), Status(6, 4));
    });
    ASSERT_EQ(responder.modalWindows.size(), 3u);
    EXPECT_EQ(FromQString(responder.modalWindows[1]->windowTitle()), "t");
}

// The bubble window that a duplicates run shows, if one is up.
QWidget* Bubble()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->findChild<QLabel*>(QStringLiteral("label")) != nullptr)
            return window;
    }
    return nullptr;
}

TEST_F(EditorWindowTest, DuplicatesShowTheirProgressBubbleOnlyAfterASecond)
{
    const int rowCount = 20000;
    std::vector<TextList> rows;
    for (int r = 0; r < rowCount; ++r)
        rows.push_back({std::to_string(r % 15000)});
    Store("big", "2", "0", MakeTable({"k"}, rows));
    Open(0, [&](EditorWindow& form) {
        // A clock that stands still: no bubble at all.
        form.SetClock([] { return std::chrono::steady_clock::time_point(); });
        Choose(0);
        form.ShowDuplicates();
        EXPECT_EQ(form.StatusText(), Status(rowCount, 10000));

        // A clock that moves 0.4 s at each look; the bubble comes at the look after 1.2 s.
        std::chrono::steady_clock::time_point now;
        std::vector<QString> seen;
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
        form.ShowDuplicates();
        const QString text = QString::fromUtf8("\"Одинаковые строки\": ");
        const auto first =
            std::find_if(seen.begin(), seen.end(), [](const QString& t) { return !t.isEmpty(); });
        ASSERT_NE(first, seen.end());
        // Not before the clock has passed a second.
        EXPECT_GT(static_cast<double>(first - seen.begin()) * 0.4, 1.0);
        EXPECT_TRUE(first->startsWith(text) && first->endsWith('%')) << first->toStdString();
        EXPECT_EQ(Bubble(), nullptr);
        EXPECT_EQ(form.StatusText(), Status(rowCount, 10000));
    });
}

// The stop button of the window that shows a long command's progress, once it shows.
// One column "k" of the numbers 0, 1, ... as text.
Table NumberedRows(int rowCount)
{
    std::vector<TextList> rows;
    for (int r = 0; r < rowCount; ++r)
        rows.push_back({std::to_string(r)});
    return MakeTable({"k"}, rows);
}

TEST_F(EditorWindowTest, AFindOrDuplicatesStoppedHalfwayLeaveTheRowsShownAsTheyWere)
{
    const int rowCount = 3 * kRowsPerReport;
    std::vector<TextList> rows;
    for (int r = 0; r < rowCount; ++r)
        rows.push_back({std::to_string(r % 100)});
    Store("big", "2", "-1", MakeTable({"k"}, rows));
    Open(0, [&](EditorWindow& form) {
        // Half a second a look: the progress window shows at the first report, and the user stops it as
        // soon as it repaints.
        form.SetClock(test::StoppingClock(std::chrono::milliseconds(500)));
        const auto shown = GridRows(form);
        form.Controls().fieldEdits[0]->setText("1");
        form.FindRows();
        EXPECT_EQ(GridRows(form), shown);
        EXPECT_EQ(form.StatusText(), Status(rowCount, rowCount));
        Choose(0);
        form.ShowDuplicates();
        EXPECT_EQ(GridRows(form), shown);
        EXPECT_EQ(test::ShownStopButton(), nullptr);

        // Left to run, the find ends.
        form.SetClock({});
        form.FindRows();
        Table found = Opened().table;
        tabulari::FindRows(found, {"1"});
        EXPECT_EQ(form.StatusText(),
                  Status(rowCount, static_cast<int>(std::count(found.shown.begin(), found.shown.end(), 1))));
        EXPECT_NE(form.StatusText(), Status(rowCount, rowCount));
    });
}

TEST_F(EditorWindowTest, ALongWriteShowsItsProgressAndCannotBeStopped)
{
    const int rowCount = 2 * kRowsPerReport;
    Store("big", "2", "-1", NumberedRows(rowCount));
    Open(0, [&](EditorWindow& form) {
        // Half a second a look: the progress window shows at the write's first report.
        std::vector<QString> seen;
        std::chrono::steady_clock::time_point now;
        form.SetClock([&] {
            QTimer::singleShot(0, [&seen] {
                if (const QProgressDialog* progress = test::ShownProgressWindow())
                    seen.push_back(progress->labelText() + (test::ShownStopButton() ? " +stop" : ""));
            });
            return now += std::chrono::milliseconds(500);
        });
        Type(form, {"new"});
        form.AddRow();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), QString::fromUtf8("Запись таблицы..."));
        EXPECT_EQ(OnDisk(0).rowCount, rowCount + 1);
    });
}

TEST_F(EditorWindowTest, AReadingTheUserStopsOpensNothingAndSaysNothing)
{
    const int rowCount = 3 * kRowsPerReport;
    Store("big", "2", "-1", NumberedRows(rowCount));
    forms = std::make_unique<ProgramWindows>(program);
    forms->editorWindow.SetClock(test::StoppingClock(std::chrono::milliseconds(500)));
    // No editor is scripted: one that showed would fail the test.
    forms->catalogueWindow.Controls().databaseList->setCurrentRow(0);
    forms->catalogueWindow.OpenDatabase();
    EXPECT_TRUE(NothingOpen());
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_TRUE(responder.messages.empty());

    forms->editorWindow.SetClock({});
    Open(0, [&](EditorWindow& form) { EXPECT_EQ(form.StatusText(), Status(rowCount, rowCount)); });
}

// The change is turned back: the window shows what the file holds, and the typed texts stay in the fields.
TEST_F(EditorWindowTest, AFileThatCannotBeWrittenIsNamedOnceAndTheChangeIsTurnedBack)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"a"}}));
    const std::string stored = FileBytes("t.txt");
    Open(0, [&](EditorWindow& form) {
        Type(form, {"b"});
        {
            const test::FullDisk full;
            form.AddRow();
        }
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  U("Не удалось записать файл \"") + PathOf("t.txt") + U("\": на диске нет места."));
        EXPECT_EQ(FileBytes("t.txt"), stored);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"a"}}));
        EXPECT_EQ(form.StatusText(), Status(1, 1));
        EXPECT_EQ(form.Controls().fieldEdits[0]->text(), "b");
        EXPECT_FALSE(form.Controls().undoButton->isEnabled());
    });
}

} // namespace
} // namespace tabulari
