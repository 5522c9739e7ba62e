// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "gui/catalogue/databasedialog.h"
#include "testing/windowtest.h"

namespace tabulari {
namespace {

// Checks the dialog that asks for a database's name, its password twice and its storage method.
// One test compares the layout with fixed numbers; the other two run the dialog through
// AskDatabase and compare the returned DatabaseAnswer with what the fields held. AskDatabase
// returns after the dialog has closed, so those tests queue the user's actions first, on the
// responder or with a zero timer. The form belongs to the fixture, so repeated questions within a
// test reuse the same widgets.
class NewDatabaseDialog : public ::testing::Test
{
protected:
    DatabaseDialog form;
};

TEST_F(NewDatabaseDialog, HasTheDesignedControls)
{
    // A note under the password fields says what the password does; the controls below it moved down.
    EXPECT_EQ(form.size(), QSize(335, 262));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.Controls().nameEdit->geometry(), QRect(8, 24, 321, 21));
    EXPECT_EQ(form.Controls().passwordEdit->geometry(), QRect(8, 64, 321, 21));
    EXPECT_EQ(form.Controls().passwordAgainEdit->geometry(), QRect(8, 104, 321, 21));
    EXPECT_EQ(form.Controls().nameEdit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.Controls().passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Controls().passwordAgainEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Controls().methodLabel->text(), QString::fromUtf8("Выберите способ сохранения:"));
    EXPECT_EQ(form.Controls().passwordNote->text(), QString::fromUtf8(kPasswordNote));
    EXPECT_TRUE(form.Controls().passwordNote->text().contains(QString::fromUtf8("не шифруются")));
    EXPECT_LE(form.Controls().passwordNote->heightForWidth(form.Controls().passwordNote->width()),
              form.Controls().passwordNote->height());
    EXPECT_EQ(form.Controls().columnFilesButton->geometry(), QRect(8, 174, 321, 17));
    EXPECT_EQ(form.Controls().workbookButton->text(), QString::fromUtf8("Способ 3 (формат *.XML / Excel)"));
    EXPECT_EQ(form.Controls().okButton->geometry(), QRect(80, 230, 75, 25));
    EXPECT_EQ(form.Controls().cancelButton->geometry(), QRect(168, 230, 75, 25));
    EXPECT_TRUE(form.Controls().okButton->isDefault());
}

TEST_F(NewDatabaseDialog, PresetsTheFieldsAndReadsThemBackHoweverItCloses)
{
    test::ScriptedResponder responder;
    struct Case {
        const char* method;
        QRadioButton* DatabaseDialogControls::*checked;
        const char* read;
    };
    const Case cases[] = {{"1", &DatabaseDialogControls::columnFilesButton, "1"},
                          {"2", &DatabaseDialogControls::tagLinesButton, "2"},
                          {"3", &DatabaseDialogControls::workbookButton, "3"},
                          {"x", &DatabaseDialogControls::columnFilesButton, "1"}};
    for (const Case& c : cases) {
        DatabaseQuestion question{"l1",  "l2", "l3", "name", "pw", "pw2", MethodOf(c.method),
                                  false, true, false};
        responder.AnswerModal([&](QWidget*) {
            EXPECT_TRUE((form.Controls().*c.checked)->isChecked()) << c.method;
            EXPECT_EQ(form.windowTitle(), "Tabulari");
            EXPECT_EQ(form.Controls().passwordLabel->text(), "l2");
            EXPECT_EQ(form.Controls().passwordAgainEdit->text(), "pw2");
            EXPECT_FALSE(form.Controls().nameEdit->isEnabled());
            EXPECT_TRUE(form.Controls().passwordEdit->isEnabled());
            EXPECT_FALSE(form.Controls().passwordAgainEdit->isEnabled());
            form.Controls().passwordEdit->setText("changed");
            form.close();
            return 0;
        });
        const DatabaseAnswer answer = form.AskDatabase(question);
        EXPECT_FALSE(answer.confirmed);
        EXPECT_EQ(answer.name, "name");
        EXPECT_EQ(answer.password, "changed");
        EXPECT_EQ(answer.passwordAgain, "pw2");
        EXPECT_EQ(MethodText(answer.method), c.read);
    }
}

TEST_F(NewDatabaseDialog, EnterInAFieldConfirmsAndEscapeCancels)
{
    QTimer::singleShot(0, [this] {
        QTest::keyClicks(form.Controls().nameEdit, "Kniga");
        QTest::keyClick(form.Controls().nameEdit, Qt::Key_Return);
    });
    DatabaseAnswer answer = form.AskDatabase({});
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.name, "Kniga");

    QTimer::singleShot(0, [this] { QTest::keyClick(form.Controls().nameEdit, Qt::Key_Escape); });
    answer = form.AskDatabase({});
    EXPECT_FALSE(answer.confirmed);
}

} // namespace
} // namespace tabulari
