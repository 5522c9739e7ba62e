// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest-spi.h>

#include "core/text/cp1251.h"
#include "platform/qtext.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"

namespace tabulari {
namespace {

using test::As;
using test::ScriptedResponder;
using test::WhenModal;

TEST(DialogSeam, InputQuestionsGoToTheResponderAndItsAnswersAreTrimmed)
{
    ScriptedResponder responder;
    responder.AnswerInput({"  secret "});
    responder.CancelInput();
    responder.AnswerInput({" a", "b "});
    EXPECT_EQ(InputDialog(Text(), {.prompt = FromUtf8("Пароль:"), .passwordChar = '*'}), "secret");
    EXPECT_EQ(InputDialog("Import", {.defaultText = "1", .mask = "9"}), "");
    TextList results{"old"};
    InputDialog("Column", {{.prompt = "Name", .defaultText = "n"}, {.prompt = "Width", .defaultText = "10"}},
                results);
    EXPECT_EQ(results, (TextList{"a", "b"}));

    ASSERT_EQ(responder.inputs.size(), 3u);
    EXPECT_EQ(responder.inputs[0].caption, "Tabulari");
    EXPECT_EQ(responder.inputs[0].prompts, TextList{FromUtf8("Пароль:")});
    EXPECT_EQ(responder.inputs[0].defaults, TextList{""});
    EXPECT_EQ(responder.inputs[0].passwordChars, std::vector<char>{'*'});
    EXPECT_EQ(responder.inputs[1].caption, "Import");
    EXPECT_EQ(responder.inputs[1].defaults, TextList{"1"});
    EXPECT_EQ(responder.inputs[1].masks, TextList{"9"});
    EXPECT_EQ(responder.inputs[2].prompts, (TextList{"Name", "Width"}));
}

TEST(DialogSeam, MessagesInfosAndFileQuestionsGoToTheResponder)
{
    ScriptedResponder responder;
    responder.AnswerMessage(MessageAnswer::Second);
    responder.AnswerOpenFile("/data/a.xml");
    responder.AnswerSaveFile("/data/b.xml");

    EXPECT_EQ(
        MessageDialog(Text(), "Delete?", Text(), FromUtf8("Да"), FromUtf8("Нет"), MessageKind::Question),
        MessageAnswer::Second);
    InfoBox(Text(), "Done");
    EXPECT_EQ(OpenFileDialog(), "/data/a.xml");
    EXPECT_EQ(SaveFileDialog(), "/data/b.xml");

    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption, "Tabulari");
    EXPECT_EQ(responder.messages[0].text, "Delete?");
    EXPECT_EQ(responder.messages[0].buttons, (TextList{FromUtf8("Да"), FromUtf8("Нет")}));
    EXPECT_EQ(responder.messages[0].kind, MessageKind::Question);
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].caption, "Tabulari");
    EXPECT_EQ(responder.infos[0].text, "Done");
    EXPECT_EQ(responder.asked, (std::vector<std::string>{"message", "info", "open", "save"}));
}

TEST(DialogSeam, ModalWindowsAreShownToTheResponderAndClosedAfter)
{
    // Declared outside the responder's scope, so that its visibility can still be checked once the
    // responder is gone.
    QDialog window;
    bool shownToDriver = false;
    {
        ScriptedResponder responder;
        // The callback's return value becomes the result of ShowModal. Visibility is noted here
        // because the window is hidden again by the time the call returns.
        responder.AnswerModal([&](QWidget* shown) {
            shownToDriver = shown == &window && shown->isVisible();
            return 7;
        });
        EXPECT_EQ(ShowModal(&window), 7);
        EXPECT_EQ(responder.modalWindows, std::vector<QWidget*>{&window});
    }
    EXPECT_TRUE(shownToDriver);
    EXPECT_FALSE(window.isVisible());
}

TEST(DialogSeam, ResponderEndsWithItsScopeAndRestoresThePreviousOne)
{
    ScriptedResponder outer;
    {
        ScriptedResponder inner;
        EXPECT_EQ(CurrentDialogResponder(), &inner);
    }
    // Leaving the inner scope must bring back the outer responder, not leave none installed.
    EXPECT_EQ(CurrentDialogResponder(), &outer);
}

TEST(ScriptedResponder, UnexpectedQuestionsAndUnusedAnswersFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            EXPECT_EQ(MessageDialog(Text(), "Delete?", "Yes", "No", Text(), MessageKind::Question),
                      MessageAnswer::Third);
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            EXPECT_EQ(InputDialog(Text(), {.prompt = "p"}), "");
        },
        "unexpected input dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.AnswerMessage(MessageAnswer::First);
        },
        "1 scripted message answer(s) left unused");
}

TEST(ShowModal, RunsDialogsAndPlainWindowsUntilTheyClose)
{
    QDialog dialog;
    // Set before ShowModal, which does not return until the window closes.
    WhenModal([](QWidget* window) {
        if (auto* shown = As<QDialog>(window)) {
            shown->done(5);
        }
    });
    EXPECT_EQ(ShowModal(&dialog), 5);

    QWidget plain;
    bool wasModal = false;
    WhenModal([&](QWidget* window) {
        wasModal = window == &plain;
        window->close();
    });
    // A plain widget has no result code as a dialog has, so closing it gives 0.
    EXPECT_EQ(ShowModal(&plain), 0);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(plain.isVisible());
    // The modality must be back at the default, or a later ordinary show would block the other
    // windows.
    EXPECT_EQ(plain.windowModality(), Qt::NonModal);
}

// Picks `path` as the user does, by its folder and its name typed in: selectFile leaves the name field as
// it is while that field has the focus, which a dialog shown may give it or not.
void TypeFileName(QFileDialog& dialog, const QString& path)
{
    const QFileInfo file(path);
    dialog.setDirectory(file.absolutePath());
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(file.fileName());
}

TEST(OpenFileDialog, GivesTheFullPathOrRefusesOneTheCodePageCannotHold)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cyrillic = folder.filePath(QString::fromUtf8("Таблица.xml"));
    const QString foreign = folder.filePath(QString::fromUtf8("表.xml"));
    for (const QString& path : {cyrillic, foreign}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    auto message = std::make_shared<QString>();
    WhenModal([&](QWidget* window) {
        if (auto* dialog = As<QFileDialog>(window)) {
            TypeFileName(*dialog, cyrillic);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    EXPECT_EQ(OpenFileDialog(), FromQString(cyrillic));

    WhenModal([&](QWidget* window) {
        auto* dialog = As<QFileDialog>(window);
        if (dialog == nullptr) {
            return;
        }
        WhenModal(
            [message](QWidget* box) {
                if (auto* messageBox = As<QMessageBox>(box)) {
                    *message = messageBox->text();
                    messageBox->button(QMessageBox::Ok)->click();
                }
            },
            dialog);
        TypeFileName(*dialog, foreign);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(OpenFileDialog(), "");
    EXPECT_TRUE(message->contains(QString::fromUtf8("Windows-1251"))) << message->toStdString();
}

// The toolkit reads double quotes in a typed name as marks around several names, so that `q"t.txt` was
// looked for as `t.txt`; a dialog for one file takes the name as it is typed.
TEST(FileDialogs, TakeATypedNameAsItIsTypedDoubleQuotesIncluded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"q\"t.txt", "plain.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        bool open;
        const char* typed;
    };
    const Case cases[] = {
        {true, "q\"t.txt"}, {true, "plain.txt"}, {false, "new \"copy\".txt"}, {false, "q\"t.txt"}};
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        WhenModal([&](QWidget* window) {
            auto* dialog = As<QFileDialog>(window);
            if (dialog == nullptr)
                return;
            dialog->setDirectory(folder.path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(name, nullptr);
            ASSERT_NE(buttons, nullptr);
            name->setText(typed);
            buttons->button(c.open ? QDialogButtonBox::Open : QDialogButtonBox::Save)->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << c.typed << ": the dialog did not take the name";
                dialog->reject();
            }
        });
        const Text chosen = c.open ? OpenFileDialog() : SaveFileDialog();
        EXPECT_EQ(chosen, FromQString(folder.filePath(typed))) << c.typed;
    }
}

} // namespace
} // namespace tabulari
