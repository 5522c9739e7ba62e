/*
 * Checks what a live SupportLibrary changes: how long hints stay shown, and a key watcher that
 * opens an AuthorWindow after a typed key sequence. Both tests send synthetic events to plain
 * widgets, and the library's scope sets when its effect starts and ends.
 */
#include "support/startup.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "support/authorwindow.h"
#include "support/fotoautor.h"
#include "support/modalanswer.h"

namespace tabulari {
namespace {

using StartupTest = ::testing::Test;

void AskForHint(QWidget& control)
{
    // Sent directly, the event is handled before sendEvent returns, so callers can check the
    // duration at once without waiting for a hover.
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
        SupportLibrary library;
        AskForHint(withHint);
        AskForHint(withoutHint);
        EXPECT_EQ(withHint.toolTipDuration(), 1000000);
        // -1 is Qt's default, where the display time depends on the text's length.
        EXPECT_EQ(withoutHint.toolTipDuration(), -1);
        EXPECT_TRUE(QToolTip::isVisible());
        QToolTip::hideText();
    }
    // A fresh widget is needed, as withHint still carries the duration set on it earlier.
    QWidget later;
    later.setToolTip(QStringLiteral("x"));
    AskForHint(later);
    EXPECT_EQ(later.toolTipDuration(), -1) << "the setting ends with the library";
}

TEST_F(StartupTest, KeyWatcherRunsOnItsTimer)
{
    SupportLibrary library;
    EXPECT_TRUE(library.KeyWatcher().Watching());
    QWidget target;
    bool opened = false;
    // Registered before the keys, because a modal window blocks its opener until closed; a window
    // of another type is closed too, but leaves opened false.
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
    EXPECT_TRUE(library.KeyWatcher().Watching());
}

} // namespace
} // namespace tabulari
