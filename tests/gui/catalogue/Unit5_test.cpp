/*
 * Checks the dialog that asks for a database's name, password and storage method, from its fixed
 * layout to the answer it hands back. A test fills a DatabaseQuestion, passes it to AskDatabase
 * and compares the DatabaseAnswer that comes out. The call blocks while the dialog is open, so
 * whatever types, checks or closes has to be scheduled before it, through the scripted responder
 * or a zero-delay timer. One form serves several questions in a row within a test, so nothing of
 * an earlier question may show in a later one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "gui/catalogue/Unit5.h"
#include "testing/windowtest.h"

namespace tabulari {
namespace {

class NewDatabaseDialog : public ::testing::Test
{
protected:
    TForm5 form;
};

TEST_F(NewDatabaseDialog, HasTheDesignedControls)
{
    EXPECT_EQ(form.size(), QSize(335, 232));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.Edit1->geometry(), QRect(8, 24, 321, 21));
    EXPECT_EQ(form.Edit2->geometry(), QRect(8, 64, 321, 21));
    EXPECT_EQ(form.Edit3->geometry(), QRect(8, 104, 321, 21));
    EXPECT_EQ(form.Edit1->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Edit3->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Label4->text(), QString::fromUtf8("Выберите способ сохранения:"));
    EXPECT_EQ(form.RadioButton1->geometry(), QRect(8, 144, 321, 17));
    EXPECT_EQ(form.RadioButton3->text(), QString::fromUtf8("Способ 3 (формат *.XML / Excel)"));
    EXPECT_EQ(form.Button1->geometry(), QRect(80, 200, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(168, 200, 75, 25));
    EXPECT_TRUE(form.Button1->isDefault());
}

TEST_F(NewDatabaseDialog, PresetsTheFieldsAndReadsThemBackHoweverItCloses)
{
    test::ScriptedResponder responder;
    struct Case {
        const char* method;
        // A pointer to member lets the table name the radio button that must be checked. The
        // unknown method "x" falls back to the first one and reads back as "1".
        QRadioButton* TForm5::*checked;
        const char* read;
    };
    const Case cases[] = {{"1", &TForm5::RadioButton1, "1"},
                          {"2", &TForm5::RadioButton2, "2"},
                          {"3", &TForm5::RadioButton3, "3"},
                          {"x", &TForm5::RadioButton1, "1"}};
    for (const Case& c : cases) {
        // The three flags at the end switch the three edit fields on or off in order, so here only
        // the middle one can be edited.
        DatabaseQuestion question{"l1",  "l2", "l3", "name", "pw", "pw2", MethodOf(c.method),
                                  false, true, false};
        responder.AnswerModal([&](QWidget*) {
            EXPECT_TRUE((form.*c.checked)->isChecked()) << c.method;
            EXPECT_EQ(form.windowTitle(), "Tabulari");
            EXPECT_EQ(form.Label2->text(), "l2");
            EXPECT_EQ(form.Edit3->text(), "pw2");
            EXPECT_FALSE(form.Edit1->isEnabled());
            EXPECT_TRUE(form.Edit2->isEnabled());
            EXPECT_FALSE(form.Edit3->isEnabled());
            form.Edit2->setText("changed");
            // Closing without a button leaves the answer unconfirmed, yet the field contents are
            // still read back, including the text changed just before.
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
    // The zero-delay timer fires once the dialog's own event loop runs, so the keys reach an open
    // dialog.
    QTimer::singleShot(0, [this] {
        QTest::keyClicks(form.Edit1, "Kniga");
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    });
    DatabaseAnswer answer = form.AskDatabase({});
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.name, "Kniga");

    // The same form is asked again: the earlier confirmation must not carry over to a question
    // ended with Escape.
    QTimer::singleShot(0, [this] { QTest::keyClick(form.Edit1, Qt::Key_Escape); });
    answer = form.AskDatabase({});
    EXPECT_FALSE(answer.confirmed);
}

} // namespace
} // namespace tabulari
