// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CSV window: the choices found in the file, the preview following each change, "OK" and "Отмена".
#include "gui/dialogs/csvwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/csvfile.h"
#include "platform/qtext.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"
#include "testpaths.h"

namespace tabulari {
namespace {

Text Fixture(const char* name)
{
    return FromQString(QString::fromUtf8(TABULARI_FIXTURES_DIR) + "/csv/" + name);
}

CsvChoices Found(const Text& path)
{
    CsvChoices choices;
    EXPECT_TRUE(DetectCsvFile(path, choices));
    return choices;
}

QString HeaderText(const QTableWidget& preview, int column)
{
    const QTableWidgetItem* item = preview.horizontalHeaderItem(column);
    return item != nullptr ? item->text() : QString();
}

QString Cell(const QTableWidget& preview, int row, int column)
{
    const QTableWidgetItem* item = preview.item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The encoding and separator found are shown, and every change reads the first rows again.
TEST(CsvWindow, ShowsTheFoundChoicesAndThePreviewFollowsEachChange)
{
    const Text path = Fixture("semicolon-1251.csv");
    CsvWindow window(path, Found(path));
    QTableWidget& preview = *window.Preview();
    EXPECT_EQ(window.EncodingBox()->currentText(), "Windows-1251");
    EXPECT_TRUE(window.SeparatorButton(';')->isChecked());
    EXPECT_TRUE(window.HeaderBox()->isChecked());
    ASSERT_EQ(preview.columnCount(), 4);
    EXPECT_EQ(preview.rowCount(), 3);
    EXPECT_EQ(HeaderText(preview, 0), QString::fromUtf8("Фамилия"));
    EXPECT_EQ(Cell(preview, 0, 1), QString::fromUtf8("Москва, центр"));
    EXPECT_TRUE(preview.editTriggers() == QAbstractItemView::NoEditTriggers);

    // Read as KOI8-R the same bytes are other letters.
    window.EncodingBox()->setCurrentText("KOI8-R");
    EXPECT_NE(HeaderText(preview, 0), QString::fromUtf8("Фамилия"));
    EXPECT_EQ(preview.columnCount(), 4);
    window.EncodingBox()->setCurrentText("Windows-1251");
    EXPECT_EQ(HeaderText(preview, 0), QString::fromUtf8("Фамилия"));

    // Without a row of names the first row is a row, and the columns are numbered.
    QTest::mouseClick(window.HeaderBox(), Qt::LeftButton);
    EXPECT_EQ(HeaderText(preview, 0), "#1");
    EXPECT_EQ(Cell(preview, 0, 0), QString::fromUtf8("Фамилия"));
    EXPECT_EQ(preview.rowCount(), 4);

    // Split at commas, the rows fall apart elsewhere.
    window.SeparatorButton(',')->setChecked(true);
    EXPECT_EQ(Cell(preview, 1, 0), QString::fromUtf8("\"Иванов\";\"Москва"));
    // Another character typed is taken at once.
    QTest::keyClicks(window.OtherSeparatorEdit(), "|");
    EXPECT_TRUE(window.OtherSeparatorButton()->isChecked());
    EXPECT_EQ(preview.columnCount(), 1);

    const std::optional<CsvChoices> chosen = window.Choices();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->encoding, TextEncoding::Windows1251);
    EXPECT_EQ(chosen->separator, '|');
    EXPECT_FALSE(chosen->header);
}

// A file in UTF-16 with its mark, and one in UTF-8 with its mark, show as such.
TEST(CsvWindow, AByteOrderMarkIsShown)
{
    const struct {
        const char* fixture;
        const char* shown;
    } cases[] = {{"utf16le-bom.csv", "UTF-16"}, {"utf8-bom.csv", "UTF-8 с BOM"}, {"comma-utf8.csv", "UTF-8"}};
    for (const auto& c : cases) {
        const Text path = Fixture(c.fixture);
        CsvWindow window(path, Found(path));
        EXPECT_EQ(window.EncodingBox()->currentText(), QString::fromUtf8(c.shown)) << c.fixture;
        EXPECT_GT(window.Preview()->rowCount(), 0) << c.fixture;
        EXPECT_EQ(window.Choices()->encoding, Found(path).encoding) << c.fixture;
    }
}

// "OK" with "другой знак" and no usable character says so and keeps the window open.
TEST(CsvWindow, OkWithoutASeparatorCharacterAsksForOne)
{
    test::ScriptedResponder responder;
    const Text path = Fixture("comma-utf8.csv");
    CsvWindow window(path, Found(path));
    window.show();
    for (const char* typed : {"", "\""}) {
        window.OtherSeparatorEdit()->setText(QString::fromUtf8(typed));
        window.OtherSeparatorButton()->setChecked(true);
        EXPECT_FALSE(window.Choices().has_value());
        EXPECT_EQ(window.Preview()->columnCount(), 0);
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible()) << typed;
    }
    ASSERT_EQ(responder.infos.size(), 2u);
    EXPECT_EQ(ToUtf8(responder.infos[0].text), "Введите один знак, которым разделены поля (не кавычку).");
    window.SeparatorButton('\t')->setChecked(true);
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Shown for real, the window's "Отмена" leaves the choices as they came; its buttons sit as the other
// dialogs' do, centred under what it shows.
TEST(CsvWindow, CancelKeepsTheChoicesAndTheButtonsAreCentred)
{
    const Text path = Fixture("tab-utf8.csv");
    const CsvChoices found = Found(path);
    CsvChoices choices = found;
    test::WhenModal([](QWidget* shown) {
        auto* window = test::As<CsvWindow>(shown);
        if (window == nullptr)
            return;
        const int centre = window->width() / 2;
        EXPECT_EQ(window->OkButton()->x() + window->OkButton()->width(), centre - 4);
        EXPECT_EQ(window->CancelButton()->x(), centre + 4);
        EXPECT_GT(window->OkButton()->y(), window->Preview()->y() + window->Preview()->height());
        EXPECT_EQ(window->font().pixelSize(), 11);
        window->SeparatorButton(';')->setChecked(true);
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(AskCsvChoices(path, choices));
    EXPECT_EQ(choices.separator, found.separator);
    EXPECT_EQ(choices.separator, '\t');
}

} // namespace
} // namespace tabulari
