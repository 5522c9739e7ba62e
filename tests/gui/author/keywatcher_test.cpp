// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/keywatcher.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "gui/author/authorwindow.h"
#include "gui/author/keystate.h"
#include "testing/modalanswer.h"

namespace tabulari {
namespace {

struct Key {
    int code;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Shift+T, a b u l a r, 3 1 4 1 5 9 2 6.
const std::vector<Key> kLetters{{Qt::Key_T}, {Qt::Key_A}, {Qt::Key_B}, {Qt::Key_U},
                                {Qt::Key_L}, {Qt::Key_A}, {Qt::Key_R}};
const std::vector<Key> kDigits{{Qt::Key_3}, {Qt::Key_1}, {Qt::Key_4}, {Qt::Key_1},
                               {Qt::Key_5}, {Qt::Key_9}, {Qt::Key_2}, {Qt::Key_6}};

class KeyWatcherTest : public ::testing::Test
{
protected:
    // Sent directly: QTest refuses key codes of non-Latin letters.
    void Send(QEvent::Type type, Key key)
    {
        QKeyEvent event(type, key.code, key.modifiers);
        QApplication::sendEvent(&target, &event);
    }
    void Press(Key key) { Send(QEvent::KeyPress, key); }
    void Release(Key key) { Send(QEvent::KeyRelease, key); }
    // Holds the key through one tick of the watcher, then lets it go and lets `pause` pass.
    void Type(Key key, std::int64_t pause = 300)
    {
        Press(key);
        watcher.WatchTick();
        Release(key);
        now += pause;
        watcher.WatchTick();
    }
    void TypeShifted(int code)
    {
        Press({Qt::Key_Shift});
        Type({code, Qt::ShiftModifier});
        Release({Qt::Key_Shift});
    }
    void TypeAll(const std::vector<Key>& sequence)
    {
        for (const Key& key : sequence) {
            Type(key);
        }
    }
    // Types the whole sequence; true when the author window opened (it is closed again at once).
    bool TypeSequenceOpensWindow(const std::vector<Key>& letters, const std::vector<Key>& digits)
    {
        bool opened = false;
        test::WhenModal([&](QWidget* window) {
            opened = dynamic_cast<AuthorWindow*>(window) != nullptr;
            window->close();
        });
        TypeShifted(Qt::Key_T);
        TypeAll({letters.begin() + 1, letters.end()});
        TypeAll(digits);
        QTest::qWait(50);
        return opened;
    }

    QWidget target;
    KeyState keys;
    std::int64_t now = 1'000'000;
    KeyWatcher watcher{keys, [this] { return now; }};
};

TEST_F(KeyWatcherTest, WholeSequenceOpensTheAuthorWindowAndStartsOver)
{
    EXPECT_TRUE(TypeSequenceOpensWindow(kLetters, kDigits));
    EXPECT_EQ(watcher.StepsTaken(), 0);
    EXPECT_TRUE(watcher.Watching());
    // The last key alone does not open it again; a window that did open is closed by the guard.
    bool reopened = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&reopened] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            reopened = true;
            window->close();
        }
    });
    guard.start(50);
    Type(kDigits.back());
    EXPECT_FALSE(reopened);
}

TEST_F(KeyWatcherTest, StepsAdvanceInOrderAndStrayKeysDoNoHarm)
{
    TypeShifted(Qt::Key_T);
    EXPECT_EQ(watcher.StepsTaken(), 1);
    Type({Qt::Key_B}); // out of order
    EXPECT_EQ(watcher.StepsTaken(), 1);
    Type({Qt::Key_A});
    Type({Qt::Key_X});
    Type({Qt::Key_Space});
    Type({Qt::Key_B});
    EXPECT_EQ(watcher.StepsTaken(), 3);
}

TEST_F(KeyWatcherTest, FirstKeyNeedsShift)
{
    Type({Qt::Key_T});
    TypeAll({kLetters.begin() + 1, kLetters.end()});
    EXPECT_EQ(watcher.StepsTaken(), 0);
}

TEST_F(KeyWatcherTest, PauseOfFiveSecondsLosesAllProgress)
{
    TypeShifted(Qt::Key_T);
    Type({Qt::Key_A}, 4999);
    Type({Qt::Key_B});
    EXPECT_EQ(watcher.StepsTaken(), 3);
    now += 4700; // 5000 since the last step
    watcher.WatchTick();
    EXPECT_EQ(watcher.StepsTaken(), 0);
    Type({Qt::Key_U});
    EXPECT_EQ(watcher.StepsTaken(), 0);
}

TEST_F(KeyWatcherTest, DigitsFromTheKeypadAndLettersOfTheRussianLayoutCount)
{
    std::vector<Key> keypad;
    for (const Key& digit : kDigits) {
        keypad.push_back({digit.code, Qt::KeypadModifier});
    }
    // Е Ф И Г Д Ф К lie on the keys T A B U L A R.
    const std::vector<Key> russian{{0x0415}, {0x0424}, {0x0418}, {0x0413}, {0x0414}, {0x0424}, {0x041A}};
    EXPECT_TRUE(TypeSequenceOpensWindow(russian, keypad));
}

TEST_F(KeyWatcherTest, KeysHeldTogetherTakeSeveralStepsInOneTick)
{
    TypeShifted(Qt::Key_T);
    for (int code : {Qt::Key_A, Qt::Key_B, Qt::Key_U}) {
        Press({code});
    }
    watcher.WatchTick();
    EXPECT_EQ(watcher.StepsTaken(), 4);
}

} // namespace
} // namespace tabulari
