// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/messagewindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "core/text/cp1251.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogpictures.h"
#include "gui/dialogs/dialogsound.h"
#include "gui/dialogs/messages.h"
#include "platform/qtext.h"
#include "testing/modalanswer.h"

namespace tabulari {
namespace {

using test::As;
using test::WhenModal;

QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// isVisible() is true only while the box itself is on screen, so this belongs inside a WhenModal
// callback; once the box has closed the list comes back empty.
std::vector<QPushButton*> ShownButtons(const MessageWindow& box)
{
    std::vector<QPushButton*> shown;
    for (QPushButton* button : box.Buttons()) {
        if (button->isVisible()) {
            shown.push_back(button);
        }
    }
    return shown;
}

TEST(MessageDialog, ResultCountsAmongTheShownButtons)
{
    const struct {
        Text button1, button2, button3;
        std::vector<QString> shown;
        int press; // index among the shown buttons
        MessageAnswer result;
    } cases[] = {
        {"", FromUtf8("Нет"), "", {Q("Нет")}, 0, MessageAnswer::First},
        {"", FromUtf8("Да"), FromUtf8("Нет"), {Q("Да"), Q("Нет")}, 0, MessageAnswer::First},
        {"", FromUtf8("Да"), FromUtf8("Нет"), {Q("Да"), Q("Нет")}, 1, MessageAnswer::Second},
        {"A", "", "C", {"A", "C"}, 1, MessageAnswer::Second},
        {"", "", "", {" "}, 0, MessageAnswer::First},
        {"A", "B", "C", {"A", "B", "C"}, 2, MessageAnswer::Third},
    };
    for (const auto& c : cases) {
        std::vector<QString> shown;
        WhenModal([&](QWidget* window) {
            MessageWindow* box = As<MessageWindow>(window);
            if (box == nullptr) {
                return;
            }
            const std::vector<QPushButton*> buttons = ShownButtons(*box);
            for (const QPushButton* button : buttons) {
                shown.push_back(button->text());
            }
            QTest::mouseClick(buttons.at(std::min<std::size_t>(c.press, buttons.size() - 1)), Qt::LeftButton);
        });
        EXPECT_EQ(MessageDialog(Text(), "?", c.button1, c.button2, c.button3, MessageKind::Question),
                  c.result)
            << c.press;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(MessageDialog, CloseBoxGivesTheThirdAnswerAndEscapeDoesNothing)
{
    bool openAfterEscape = false;
    WhenModal([&](QWidget* window) {
        QTest::keyClick(window, Qt::Key_Escape);
        openAfterEscape = window->isVisible();
        window->close();
    });
    EXPECT_EQ(MessageDialog(Text(), "?", FromUtf8("Да"), FromUtf8("Нет"), Text(), MessageKind::Question),
              MessageAnswer::Third);
    EXPECT_TRUE(openAfterEscape);
}

TEST(MessageDialog, EnterPressesTheFirstButton)
{
    WhenModal([](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); });
    EXPECT_EQ(MessageDialog(Text(), "?", FromUtf8("Да"), FromUtf8("Нет"), Text(), MessageKind::Question),
              MessageAnswer::First);
}

TEST(MessageDialog, ASecondBoxWhileOneIsOpenGivesTheThirdAnswerAtOnce)
{
    MessageAnswer second = MessageAnswer::Closed;
    WhenModal([&](QWidget* window) {
        second = MessageDialog(Text(), "second", "A", "B", Text(), MessageKind::Information);
        EXPECT_EQ(QApplication::activeModalWidget(), window);
        if (MessageWindow* box = As<MessageWindow>(window)) {
            box->Buttons()[1]->click();
        }
    });
    EXPECT_EQ(MessageDialog(Text(), "first", "A", "B", Text(), MessageKind::Information),
              MessageAnswer::Second);
    EXPECT_EQ(second, MessageAnswer::Third);
}

TEST(MessageDialog, ButtonsAreCentredBelowThePicture)
{
    const struct {
        Text button1, button2, button3;
        std::vector<int> lefts;
    } cases[] = {
        {"A", "", "", {128 - 37}},
        {"A", "B", "", {128 - 37 - 37 - 5, 128 - 37 - 37 - 5 + 75 + 8}},
        {"A", "B", "C", {7, 7 + 83, 7 + 83 + 83}},
    };
    for (const auto& c : cases) {
        WhenModal([&](QWidget* window) {
            MessageWindow* box = As<MessageWindow>(window);
            if (box == nullptr) {
                return;
            }
            EXPECT_EQ(box->windowTitle(), Q("Удаление"));
            EXPECT_EQ(box->Picture()->geometry(), QRect(8, 8, 32, 32));
            EXPECT_FALSE(box->Picture()->pixmap().isNull());
            EXPECT_EQ(box->TextLabel()->pos(), QPoint(48, 8));
            EXPECT_EQ(box->width(), 256);
            std::vector<int> lefts;
            for (const QPushButton* button : ShownButtons(*box)) {
                lefts.push_back(button->x());
                EXPECT_EQ(button->y(), 48);
                EXPECT_EQ(button->size(), QSize(75, 25));
            }
            EXPECT_EQ(lefts, c.lefts);
            EXPECT_TRUE(box->Buttons()[0]->isDefault());
            EXPECT_EQ(box->height(), 48 + 25 + 8);
            box->close();
        });
        MessageDialog(FromUtf8("Удаление"), FromUtf8("Удалить?"), c.button1, c.button2, c.button3,
                      MessageKind::Question);
    }
}

TEST(MessageDialog, KindPicksPictureAndTextPlace)
{
    for (const MessageKind kind :
         {MessageKind::Error, MessageKind::Warning, MessageKind::Information, MessageKind::Question}) {
        const int number = static_cast<int>(kind);
        WhenModal([&](QWidget* window) {
            if (MessageWindow* box = As<MessageWindow>(window)) {
                EXPECT_EQ(box->Picture()->pixmap().toImage(),
                          TransparentPicture(MessagePicture(kind)).toImage())
                    << number;
                EXPECT_EQ(box->TextLabel()->x(), 48) << number;
                EXPECT_EQ(box->Buttons()[0]->y(), 48) << number;
            }
            window->close();
        });
        MessageDialog(Text(), "text", "OK", Text(), Text(), kind);
    }
}

TEST(MessageDialog, LongTextWrapsAtSixHundredAndWidensTheBox)
{
    Text text;
    for (int i = 0; i < 100; ++i) {
        text += FromUtf8("слово ");
    }
    text += "\rlast";
    WhenModal([](QWidget* window) {
        if (MessageWindow* box = As<MessageWindow>(window)) {
            const QLabel* label = box->TextLabel();
            EXPECT_LE(label->width(), 600);
            EXPECT_GT(label->width(), 500);
            EXPECT_GT(label->height(), 3 * QFontMetrics(label->font()).height());
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("\nlast")));
            EXPECT_EQ(box->width(), RightOf(*label) + 8);
            EXPECT_EQ(box->Buttons()[0]->y(), BottomOf(*label) + 8);
        }
        window->close();
    });
    MessageDialog(Text(), text, "OK", Text(), Text(), MessageKind::Information);
}

// A text that has a path too long for any line of a box, as a delete question shows it.
QString LongPathQuestion()
{
    // With the file name this makes 170 characters without a space, so breaking between words
    // cannot be enough.
    QString path = QStringLiteral("/home/user");
    for (int i = 0; i < 15; ++i)
        path += Q("/Документы");
    return Q("Вы хотите удалить файл \"") + path + Q("/опись.xml\" с компьютера?");
}

// Every line of `lines` fits `width` pixels, and the lines hold every character of `text` but the spaces
// where they break.
void ExpectWrapped(const QString& lines, const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    for (const QString& line : lines.split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // Breaks and spaces are dropped from both sides because a break may replace a space or fall
    // inside a word. A lost or doubled letter is caught, a lost space is not.
    EXPECT_EQ(QString(lines).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
              QString(text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')));
}

TEST(WrapText, BreaksBetweenWordsAndInsideAWordTooLongForALine)
{
    const QFont font = DialogFont();
    // Measured at run time, so the narrow cases do not depend on the installed font: word + 2 has
    // room for one word but not for a further letter. "словослово" must therefore break after its
    // fifth letter.
    const int word = QFontMetrics(font).horizontalAdvance(Q("слово"));
    struct Case {
        QString text;
        int width;
        QString lines;
    };
    const Case cases[] = {
        {Q("слово слово"), 600, Q("слово слово")},
        {Q("слово слово"), word + 2, Q("слово\nслово")},
        {Q("слово\n\nслово"), 600, Q("слово\n\nслово")},
        {Q("словослово"), word + 2, Q("слово\nслово")},
        {QString(), 600, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, font, c.width), c.lines) << c.text.toStdString();
    ExpectWrapped(WrapText(LongPathQuestion(), font, 600), LongPathQuestion(), font, 600);
}

TEST(MessageDialog, APathTooLongForALineIsBrokenAndTheBoxFitsTheScreen)
{
    WhenModal([](QWidget* window) {
        if (MessageWindow* box = As<MessageWindow>(window)) {
            const QLabel* label = box->TextLabel();
            EXPECT_LE(label->width(), 600);
            EXPECT_LE(box->width(), 48 + 600 + 8);
            EXPECT_GE(label->height(), 2 * QFontMetrics(label->font()).height());
            ExpectWrapped(label->text(), LongPathQuestion(), label->font(), 600);
            EXPECT_EQ(box->Buttons()[0]->y(), BottomOf(*label) + 8);
        }
        window->close();
    });
    MessageDialog(Text(), FromQString(LongPathQuestion()), FromUtf8("Да"), FromUtf8("Нет"), Text(),
                  MessageKind::Question);
}

// Captions keep their order while empty ones drop to the end, which matches the way MessageDialog
// counts its result.
TEST(MessageDialog, CompactionMovesShownCaptionsToTheFront)
{
    EXPECT_EQ(CompactButtons("", "", "C"), (ButtonCaptions{"C", "", ""}));
    EXPECT_EQ(CompactButtons("", "B", "C"), (ButtonCaptions{"B", "C", ""}));
    EXPECT_EQ(CompactButtons("A", "", "C"), (ButtonCaptions{"A", "C", ""}));
    EXPECT_EQ(CompactButtons("", "", ""), (ButtonCaptions{" ", "", ""}));
}

TEST(MessagePictures, FourDistinctPicturesOnWhite)
{
    std::vector<QImage> pictures;
    for (const MessageKind shown :
         {MessageKind::Error, MessageKind::Warning, MessageKind::Information, MessageKind::Question}) {
        const int kind = static_cast<int>(shown);
        const QImage picture = MessagePicture(shown);
        EXPECT_EQ(picture.size(), QSize(32, 32)) << kind;
        EXPECT_EQ(picture.pixelColor(0, 31), QColor(Qt::white)) << kind;
        EXPECT_NE(picture.pixelColor(16, 16), QColor(Qt::white)) << kind;
        for (const QImage& other : pictures) {
            EXPECT_NE(picture, other) << kind;
        }
        pictures.push_back(picture);
    }

    const QImage shown = TransparentPicture(MessagePicture(MessageKind::Error)).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 31)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(4, 16)), 255); // the red disc
}

TEST(MessageSounds, EachKindHasItsEventSoundAndWaveFile)
{
    const struct {
        MessageKind kind;
        const char* eventId;
        const char* waveFile;
    } cases[] = {
        {MessageKind::Error, "dialog-error", "?:\\WINDOWS\\Media\\Windows XP - критическая ошибка.wav"},
        {MessageKind::Warning, "dialog-warning", "?:\\WINDOWS\\Media\\Windows XP - ошибка.wav"},
        {MessageKind::Information, "dialog-information", "?:\\WINDOWS\\Media\\notify.wav"},
        {MessageKind::Question, "window-question", "?:\\WINDOWS\\Media\\Windows XP - восклицание.wav"},
    };
    for (const auto& c : cases) {
        const MessageSound sound = SoundOf(c.kind);
        ASSERT_NE(sound.eventId, nullptr) << static_cast<int>(c.kind);
        EXPECT_STREQ(sound.eventId, c.eventId);
        EXPECT_EQ(sound.waveFile, FromUtf8(c.waveFile));
    }
}

TEST(InfoBox, ShowsThePlainTextWithOnlyOk)
{
    QString caption;
    QString text;
    int buttons = 0;
    // Starts as a value the test does not expect, so the NoIcon check fails if the callback never
    // runs.
    QMessageBox::Icon icon = QMessageBox::Critical;
    WhenModal([&](QWidget* window) {
        caption = window->windowTitle();
        if (auto* box = As<QMessageBox>(window)) {
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        }
    });
    // An empty caption becomes the program name, and the angle brackets must come through
    // unchanged.
    InfoBox(Text(), FromUtf8("Файл <a>\rне найден"));
    EXPECT_EQ(caption, "Tabulari");
    EXPECT_EQ(text, Q("Файл <a>\nне найден"));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}

TEST(InfoBox, APathTooLongForALineIsBrokenAndTheBoxFitsTheScreen)
{
    QString text;
    QFont font;
    int width = 0;
    WhenModal([&](QWidget* window) {
        if (auto* box = As<QMessageBox>(window)) {
            text = box->text();
            font = box->font();
            width = box->frameGeometry().width();
            box->button(QMessageBox::Ok)->click();
        }
    });
    InfoBox(Text(), FromQString(LongPathQuestion()));
    ExpectWrapped(text, LongPathQuestion(), font, 600);
    EXPECT_LE(width, 800);
}

// A short message left its box too narrow for the caption, which the title bar cut to "T... ri" between its
// icon and its buttons: a box is as wide as its message window's narrowest, and wider for a long caption.
TEST(MessageBoxes, AreWideEnoughForTheirCaption)
{
    const Text longCaption = FromUtf8("Удаление столбца \"Наименование товара на складе\"");
    const Text longText =
        FromUtf8("Папка \"/home/user/Documents\" - это папка программы, в которой хранятся базы.");
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const int longCaptionWidth = QFontMetrics(bold).horizontalAdvance(ToQString(longCaption));
    struct Case {
        bool info;
        Text caption;
        Text text;
        int atLeast;
    };
    const Case cases[] = {{true, Text(), FromUtf8("Да."), 256},
                          {true, longCaption, FromUtf8("Да."), longCaptionWidth + 100},
                          {true, Text(), longText, 256},
                          {false, Text(), FromUtf8("Да."), 256},
                          {false, longCaption, FromUtf8("Да."), longCaptionWidth + 100}};
    for (const Case& c : cases) {
        int width = 0;
        // The text is never cut to make room for the caption.
        int textWidth = 0;
        int textNeeds = 0;
        WhenModal([&](QWidget* window) {
            width = window->width();
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    // A label that wraps its text shows it whole on more lines.
                    textWidth = label->width();
                    textNeeds = label->wordWrap() ? 0 : label->fontMetrics().horizontalAdvance(box->text());
                }
                box->button(QMessageBox::Ok)->click();
            } else if (auto* message = qobject_cast<MessageWindow*>(window)) {
                message->Buttons()[0]->click();
            }
        });
        if (c.info)
            InfoBox(c.caption, c.text);
        else
            MessageDialog(c.caption, c.text, "OK", "", "", MessageKind::Information);
        EXPECT_GE(width, c.atLeast) << c.info << " " << ToUtf8(c.caption);
        EXPECT_GE(textWidth, textNeeds) << ToUtf8(c.text);
    }
}

} // namespace
} // namespace tabulari
