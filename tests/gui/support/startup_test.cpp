// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogparts.h"
#include "gui/support/startup.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include "gui/author/authorwindow.h"
#include "gui/author/keywatcher.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"

namespace tabulari {
namespace {

using StartupTest = ::testing::Test;

// Checks the program-wide setup through what the user would meet: how long hints stay up, the
// timed key watcher, the icon, the toolkit's Russian texts and the notice about where files are
// kept. Hints and keys are simulated on real widgets, and AskForHint sends the tooltip event
// itself, so no test waits for a hovering mouse. What SupportLibrary sets up is tied to the
// object's life, so it is a local variable. Translators and the dialog attribute belong to the
// application instead and are taken off by a fixture.
void AskForHint(QWidget& control)
{
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), control.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&control, &event);
}

TEST_F(StartupTest, ControlsWithHintsKeepThemShownForTheHintPause)
{
    QWidget window;
    QWidget withHint(&window);
    withHint.setToolTip(QStringLiteral("Добавить строку"));
    QWidget withoutHint(&window);
    window.show();
    {
        ProgramServices services;
        AskForHint(withHint);
        AskForHint(withoutHint);
        EXPECT_EQ(withHint.toolTipDuration(), 1000000);
        EXPECT_EQ(withoutHint.toolTipDuration(), -1);
        EXPECT_TRUE(QToolTip::isVisible());
        QToolTip::hideText();
    }
    QWidget later;
    later.setToolTip(QStringLiteral("x"));
    AskForHint(later);
    EXPECT_EQ(later.toolTipDuration(), -1) << "the setting ends with the services";
}

TEST_F(StartupTest, KeyWatcherRunsOnItsTimer)
{
    ProgramServices services;
    EXPECT_TRUE(services.Watcher().Watching());
    QWidget target;
    bool opened = false;
    test::WhenModal([&](QWidget* window) {
        opened = dynamic_cast<AuthorWindow*>(window) != nullptr;
        window->close();
    });
    // Each key is held for a few ticks of the 10 ms timer, as a typist holds it.
    const auto hold = [&target](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyPress(&target, key, modifiers);
        QTest::qWait(40);
        QTest::keyRelease(&target, key, modifiers);
    };
    QTest::keyPress(&target, Qt::Key_Shift);
    hold(Qt::Key_T, Qt::ShiftModifier);
    QTest::keyRelease(&target, Qt::Key_Shift);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_U, Qt::Key_L, Qt::Key_A, Qt::Key_R, Qt::Key_3,
                        Qt::Key_1, Qt::Key_4, Qt::Key_1, Qt::Key_5, Qt::Key_9, Qt::Key_2, Qt::Key_6}) {
        hold(key);
    }
    QTest::qWait(50);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(services.Watcher().Watching());
}

// Drawn for the desktop's smallest size, the icon still shows the sheet: its red header row, a chosen
// cell, the dark lines between the cells.
TEST_F(StartupTest, TheProgramIconIsATableSheetReadableAt16Pixels)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(16, 16).toImage();
    // The pixel positions below hold only for a picture of exactly this size.
    ASSERT_EQ(image.size(), QSize(16, 16));
    struct Case {
        QPoint pixel;
        QColor colour;
        const char* what;
    };
    const Case cases[] = {
        {{7, 3}, QColor(0xe6, 0x39, 0x46), "header row"},
        {{7, 9}, QColor(0xff, 0xb7, 0x03), "chosen cell"},
        {{2, 6}, QColor(0xf1, 0xfa, 0xee), "cell"},
        {{5, 6}, QColor(0x1d, 0x35, 0x57), "line between columns"},
        {{2, 8}, QColor(0x1d, 0x35, 0x57), "line between rows"},
        {{7, 0}, QColor(0, 0, 0, 0), "margin above the sheet"},
    };
    // rgba() compares alpha as well, so the margin must be fully transparent and the other points
    // fully opaque.
    for (const Case& c : cases)
        EXPECT_EQ(image.pixelColor(c.pixel).rgba(), c.colour.rgba()) << c.what;
}

class ToolkitLanguage : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // findChildren returns its own list, so deleting children inside the loop does not disturb
        // it. Only translators parented to the application are found.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }
};

// The tests run in the C locale: the Russian texts come from the program's choice, not from the user's.
TEST_F(ToolkitLanguage, TheToolkitsOwnTextsAreRussianWhateverTheLocale)
{
    ASSERT_TRUE(SpeakRussian(*qApp)) << "the toolkit's translations (Debian qt6-translations-l10n)";
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
        << "native file dialogs would follow the user's locale";
    EXPECT_EQ(QLocale().language(), QLocale::Russian) << "the file dialog's types of files";

    // Built after the language is chosen, since the buttons take their texts when they are
    // created.
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));

    QLineEdit field(QStringLiteral("текст"));
    // The caller owns the menu that Qt returns here.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // filter() matches parts of a text, so an accelerator mark or a shortcut around the word does
    // no harm.
    EXPECT_TRUE(texts.filter(QStringLiteral("Копировать")).size() == 1) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("Copy")).isEmpty()) << texts.join(" | ").toStdString();
}

// When the program folder moved for its name, the user hears where the files are, once.
TEST_F(StartupTest, AMoveForTheFoldersNameIsToldOnceWhileTheCatalogueIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Text folder = FromQString(dir.path());
    const Text catalogue = folder + "/Tabulari.txt";
    struct Case {
        FolderMove move;
        bool catalogueThere;
        bool told;
    };
    // Only the first row speaks: the same move with the catalogue present stays silent, and so do
    // the other outcomes even when it is missing.
    const Case cases[] = {
        {FolderMove::NameNotHeld, false, true},
        {FolderMove::NameNotHeld, true, false},
        {FolderMove::NotWritable, false, false},
        {FolderMove::None, false, false},
    };
    for (const Case& c : cases) {
        // The second row leaves a catalogue behind, which would spoil the rows that need it
        // missing.
        QFile::remove(dir.filePath("Tabulari.txt"));
        if (c.catalogueThere) {
            ASSERT_TRUE(SaveLines(TextList{}, catalogue));
        }
        // A new responder for each row starts with no messages, so the count below belongs to this
        // row alone.
        test::ScriptedResponder responder;
        TellWhereFilesAreKept(c.move, folder, catalogue);
        // Stops the test on a wrong count, which keeps infos[0] below within range.
        ASSERT_EQ(responder.infos.size(), c.told ? 1U : 0U) << static_cast<int>(c.move);
        if (c.told) {
            EXPECT_EQ(responder.infos[0].caption, ApplicationTitle());
            EXPECT_NE(responder.infos[0].text.find("\r" + folder), Text::npos);
            EXPECT_NE(responder.infos[0].text.find("Windows-1251"), Text::npos);
        }
    }
}

} // namespace
} // namespace tabulari
