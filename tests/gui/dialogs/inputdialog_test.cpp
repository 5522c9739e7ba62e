// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/inputwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "core/text/cp1251.h"
#include "gui/dialogs/dialogparts.h"
#include "platform/qtext.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"

namespace tabulari {
namespace {

using test::As;
using test::WhenModal;

// Checks the input dialog as a user meets it: its layout, typing, buttons and the answers it
// gives. Most tests queue a WhenModal callback, call InputDialog, which blocks, and let the
// callback type and close the window; the trimmed answers are checked afterwards. The code page
// test builds an InputWindow itself, so that it can press OK several times and look at the window
// in between. A callback has to end with the window closed, or InputDialog would not return.
QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Types any text, Cyrillic included, one key at a time.
void Type(QWidget* widget, const QString& text)
{
    // The edit field inserts the text carried by the event, so no real key code is needed for
    // Cyrillic letters.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The widgets that take the Tab key, in tab order from the first edit field.
std::vector<QWidget*> TabOrder(InputWindow& input)
{
    std::vector<QWidget*> order;
    QWidget* widget = input.Edits().front();
    // The focus chain is a ring, so the walk ends when it is back at the first field. The test
    // stands at the end of the loop because the start would meet it at once.
    do {
        // The chain also holds widgets that Tab skips, such as labels, and hidden ones; neither
        // belongs in the result.
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisible()) {
            order.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != input.Edits().front());
    return order;
}

TEST(InputDialog, OneFieldWindowFollowsTheLayoutAndTrimsTheAnswer)
{
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        const QLabel* label = input->Labels().at(0);
        QLineEdit* edit = input->Edits().at(0);
        EXPECT_EQ(input->windowTitle(), "Tabulari");
        EXPECT_EQ(label->text(), Q("Пароль:"));
        EXPECT_EQ(label->pos(), QPoint(8, 8));
        EXPECT_EQ(edit->geometry(), QRect(8, BottomOf(*label) + 8, 200, kEditHeight));
        EXPECT_EQ(input->width(), 216);
        EXPECT_EQ(input->OkButton()->geometry(), QRect(108 - 75 - 4, BottomOf(*edit) + 8, 75, 25));
        EXPECT_EQ(input->CancelButton()->geometry(), QRect(112, BottomOf(*edit) + 8, 75, 25));
        EXPECT_EQ(input->CancelButton()->text(), Q("Отмена"));
        EXPECT_EQ(input->height(), BottomOf(*input->OkButton()) + 8);
        EXPECT_TRUE(input->OkButton()->isDefault());
        EXPECT_EQ(input->font().pixelSize(), 11);

        Type(edit, Q("  тайна 1 "));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->displayText(), QString(10, QLatin1Char('*')));
        QTest::keyClick(edit, Qt::Key_Return); // Enter presses "OK"
    });
    EXPECT_EQ(InputDialog(Text(), {.prompt = FromUtf8("Пароль:"), .passwordChar = '*'}), FromUtf8("тайна 1"));
}

TEST(InputDialog, CharactersOutsideTheCodePageAreQuotedAndBecomeQuestionMarksOnlyAfterYes)
{
    test::ScriptedResponder responder;
    InputWindow input(
        Text(), {{.prompt = "name"}, {.prompt = "width"}, {.prompt = "password", .passwordChar = '*'}}, {});
    input.Edits()[0]->setText(Q("Чай 茶 🍵 €"));
    input.Edits()[1]->setText(Q("200"));
    // A password is never quoted.
    input.Edits()[2]->setText(Q("секрет茶"));
    responder.AnswerMessage(MessageAnswer::Second);
    input.OkButton()->click();
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].shown,
              Q("В тексте \"Чай 茶 🍵 €\" есть знаки, которых нет в кодировке Windows-1251: 茶 🍵\nОни будут "
                "сохранены как \"?\". Сохранить?"));
    EXPECT_EQ(responder.messages[0].buttons, (TextList{FromUtf8("Да"), FromUtf8("Нет")}));
    // "Нет": the dialog is still there with what was typed.
    EXPECT_FALSE(input.Accepted());
    EXPECT_EQ(input.result(), 0);
    EXPECT_EQ(input.Edits()[0]->text(), Q("Чай 茶 🍵 €"));

    responder.AnswerMessage(MessageAnswer::First);
    input.OkButton()->click();
    EXPECT_TRUE(input.Accepted());
    EXPECT_EQ(input.Answers(), (TextList{FromUtf8("Чай ? ? €"), "200", FromUtf8("секрет?")}));

    // Texts the code page holds ask nothing.
    InputWindow plain(Text(), {{.prompt = "name", .defaultText = FromUtf8("Чай €")}}, {});
    plain.OkButton()->click();
    EXPECT_TRUE(plain.Accepted());
    EXPECT_EQ(responder.messages.size(), 2u);
}

TEST(InputDialog, FieldCountFollowsTheLongestOfPromptsDefaultsAndMasks)
{
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        EXPECT_EQ(input->windowTitle(), Q("Свойства"));
        EXPECT_EQ(input->Edits().size(), 3u);
        if (input->Edits().size() == 3) {
            EXPECT_EQ(input->Labels()[2]->text(), "");
            // An empty prompt still takes one line.
            EXPECT_EQ(input->Labels()[2]->height(), input->Labels()[0]->height());
            EXPECT_GT(input->Labels()[2]->height(), 0);
            EXPECT_EQ(input->Edits()[2]->text(), "3");
            EXPECT_EQ(input->Edits()[0]->echoMode(), QLineEdit::Normal);
            EXPECT_EQ(input->Edits()[1]->echoMode(), QLineEdit::Password);
            EXPECT_EQ(input->Edits()[2]->echoMode(), QLineEdit::Normal);
        }
        input->OkButton()->click();
    });
    TextList results;
    InputDialog(FromUtf8("Свойства"),
                {{.prompt = "a", .defaultText = " 1"},
                 {.prompt = "b", .defaultText = "2 ", .passwordChar = '*'},
                 {.defaultText = "3"}},
                results);
    EXPECT_EQ(results, (TextList{"1", "2", "3"}));
}

TEST(InputDialog, NoFieldsGiveOneFieldWithAnEmptyPrompt)
{
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        EXPECT_EQ(input->Edits().size(), 1u);
        const QRect oneLine =
            QFontMetrics(input->font())
                .boundingRect(QRect(0, 0, 700, 1000), Qt::TextWordWrap, QStringLiteral("x"));
        EXPECT_EQ(input->Labels().at(0)->height(), oneLine.height());
        QTest::keyClicks(input->Edits().at(0), "x");
        input->OkButton()->click();
    });
    TextList results;
    InputDialog(Text(), InputFields(), results);
    EXPECT_EQ(results, TextList{"x"});
}

TEST(InputDialog, FieldsStackUnderWrappedPromptsAndShareTheWidestWidth)
{
    QString longPrompt;
    for (int i = 0; i < 120; ++i) {
        longPrompt += Q("слово ");
    }
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        const auto& labels = input->Labels();
        const auto& edits = input->Edits();
        EXPECT_LE(labels.at(1)->width(), 700);
        EXPECT_GT(labels.at(1)->width(), 600);
        EXPECT_GT(labels.at(1)->height(), 2 * labels.at(0)->height());
        for (std::size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(labels[i]->x(), 8);
            EXPECT_EQ(labels[i]->y(), i == 0 ? 8 : BottomOf(*edits[i - 1]) + 8) << i;
            EXPECT_EQ(edits[i]->geometry(),
                      QRect(8, BottomOf(*labels[i]) + 8, labels[1]->width(), kEditHeight));
        }
        EXPECT_EQ(input->width(), labels[1]->width() + 16);
        EXPECT_EQ(input->OkButton()->y(), BottomOf(*edits.back()) + 8);
        EXPECT_EQ(input->OkButton()->x(), input->width() / 2 - 75 - 4);
        input->CancelButton()->click();
    });
    TextList results{"old"};
    InputDialog(Text(),
                {{.prompt = "a", .defaultText = "1"},
                 {.prompt = FromQString(longPrompt), .defaultText = "2"},
                 {.prompt = "c", .defaultText = "3"}},
                results);
    EXPECT_TRUE(results.empty());
}

TEST(InputDialog, SideButtonsStandRightOfTheirFieldsAndCannotOpenASecondDialog)
{
    std::vector<QWidget*> senders;
    Text nestedAnswer = "unset";
    TextList nestedResults{"kept"};
    const ButtonHandler first = [&](QWidget* sender) {
        senders.push_back(sender);
        nestedAnswer = InputDialog(Text(), {.prompt = "nested"});
        InputDialog(Text(), {{.prompt = "nested"}}, nestedResults);
    };
    const ButtonHandler second = [&](QWidget* sender) { senders.push_back(sender); };
    WhenModal([&](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        const auto& edits = input->Edits();
        const auto& buttons = input->SideButtons();
        EXPECT_EQ(buttons.size(), 2u);
        for (std::size_t k = 0; k < buttons.size(); ++k) {
            EXPECT_EQ(buttons[k]->pos(), QPoint(RightOf(*edits[k]) + 8, edits[k]->y() - 4)) << k;
            EXPECT_EQ(edits[k]->width(), 200);
        }
        EXPECT_EQ(buttons.at(0)->text(), Q("Обзор..."));
        EXPECT_EQ(buttons.at(1)->text(), "");
        EXPECT_EQ(input->width(), RightOf(*buttons.at(0)) + 8);
        EXPECT_EQ(TabOrder(*input),
                  (std::vector<QWidget*>{edits[0], edits[1], edits[2], buttons[0], buttons[1],
                                         input->OkButton(), input->CancelButton()}));
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), input);
        QTest::keyClicks(edits[2], "z");
        input->OkButton()->click();
    });
    TextList results;
    InputDialog(Text(), {{.prompt = "a"}, {.prompt = "b"}, {.prompt = "c"}},
                {{FromUtf8("Обзор..."), first}, {Text(), second}}, results);
    EXPECT_EQ(results, (TextList{"", "", "z"}));
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_NE(senders[0], senders[1]);
    EXPECT_EQ(nestedAnswer, "");
    EXPECT_EQ(nestedResults, TextList{"kept"});
}

TEST(InputDialog, OkWithAllFieldsEmptyAsksForDataAndKeepsTheDialogOpen)
{
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        QString caption;
        QString message;
        WhenModal(
            [&](QWidget* box) {
                caption = box->windowTitle();
                if (auto* messageBox = As<QMessageBox>(box)) {
                    message = messageBox->text();
                    messageBox->button(QMessageBox::Ok)->click();
                }
            },
            input);
        input->OkButton()->click();
        EXPECT_EQ(caption, "Tabulari");
        EXPECT_EQ(message, Q("Пожалуйста, введите требуемые данные!"));
        EXPECT_TRUE(input->isVisible());

        // Spaces alone pass the check and still answer empty.
        QTest::keyClicks(input->Edits().at(0), "  ");
        QTest::keyClicks(input->Edits().at(1), " b ");
        input->OkButton()->click();
    });
    TextList results;
    InputDialog(Text(), {{.prompt = "a"}, {.prompt = "b"}, {.prompt = "c", .mask = "9"}}, results);
    EXPECT_EQ(results, (TextList{"", "b", ""}));
}

TEST(InputDialog, CancelAndTheCloseBoxGiveNothingWhileEscapeDoesNothing)
{
    const std::vector<std::function<void(InputWindow&)>> closings = {
        [](InputWindow& input) { QTest::mouseClick(input.CancelButton(), Qt::LeftButton); },
        [](InputWindow& input) { input.close(); },
    };
    for (const auto& closeIt : closings) {
        bool openAfterEscape = false;
        WhenModal([&](QWidget* window) {
            InputWindow* input = As<InputWindow>(window);
            if (input == nullptr) {
                return;
            }
            QTest::keyClicks(input->Edits().at(0), "typed");
            QTest::keyClick(input->Edits().at(0), Qt::Key_Escape);
            openAfterEscape = input->isVisible();
            closeIt(*input);
        });
        EXPECT_EQ(InputDialog(Text(), {.prompt = "p", .defaultText = "default"}), "");
        EXPECT_TRUE(openAfterEscape);
    }
}

TEST(InputDialog, MaskNineTakesAtMostOneDigit)
{
    WhenModal([](QWidget* window) {
        InputWindow* input = As<InputWindow>(window);
        if (input == nullptr) {
            return;
        }
        QLineEdit* edit = input->Edits().at(0);
        EXPECT_EQ(edit->text(), "2");
        edit->selectAll();
        QTest::keyClicks(edit, "a5x7");
        EXPECT_EQ(edit->text(), "5");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(InputDialog(Text(), {.defaultText = "2", .mask = "9"}), "5");
}

} // namespace
} // namespace tabulari
