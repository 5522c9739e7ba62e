// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/authorwindow.h"

#include <gtest/gtest.h>

#include <set>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/author/authorpicture.h"
#include "gui/author/keystate.h"
#include "testing/modalanswer.h"

namespace tabulari {
namespace {

class AuthorWindowTest : public ::testing::Test
{
protected:
    // Shows the window modally, lets `drive` work on it and tells whether the window closed within a
    // tenth of a second; one still open then is closed, so the test ends either way.
    bool ShowAndDrive(std::function<void(QWidget*)> drive)
    {
        // Stays false when the window is destroyed before the timer fires, because the timer is
        // bound to the window and goes with it. That outcome counts as closed.
        bool stillOpen = false;
        // Has to be set up before ShowAuthorWindow, which shows the window modally and does not
        // return until it is closed.
        test::WhenModal([&](QWidget* window) {
            drive(window);
            QTimer::singleShot(100, window, [window, &stillOpen] {
                stillOpen = window->isVisible();
                window->close();
            });
        });
        ShowAuthorWindow(keys);
        return !stillOpen;
    }

    KeyState keys;
};

TEST_F(AuthorWindowTest, LaysOutPictureNoteAndButton)
{
    // The values are copied out while the window is open, since its widgets may be gone once
    // ShowAndDrive returns.
    QSize window;
    QRect photo;
    QRect note;
    QRect button;
    QString caption;
    Qt::Alignment alignment;
    ShowAndDrive([&](QWidget* w) {
        window = w->size();
        photo = w->findChild<QLabel*>(QStringLiteral("photo"))->geometry();
        const auto* noteLabel = w->findChild<QLabel*>(QStringLiteral("note"));
        note = noteLabel->geometry();
        alignment = noteLabel->alignment();
        const auto* closeButton = w->findChild<QPushButton*>(QStringLiteral("close"));
        button = closeButton->geometry();
        caption = closeButton->text();
    });
    EXPECT_EQ(window, QSize(400, 256));
    EXPECT_EQ(photo, QRect(195, 0, 205, 256));
    EXPECT_EQ(button, QRect(47, 221, 100, 25));
    EXPECT_EQ(caption, QStringLiteral("Исчезни!"));
    // The note ends at x = 187 and y = 213, which leaves 8 pixels to the picture at 195 and 8 to
    // the button at 221.
    EXPECT_EQ(note, QRect(8, 8, 179, 205));
    EXPECT_TRUE(alignment & Qt::AlignHCenter);
}

TEST_F(AuthorWindowTest, ButtonAndCloseBoxClose)
{
    EXPECT_TRUE(
        ShowAndDrive([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("close"))->click(); }));
    EXPECT_TRUE(ShowAndDrive([](QWidget* w) { w->close(); }));
}

TEST_F(AuthorWindowTest, EscapeAloneLeavesItOpen)
{
    // False means the window was still visible 100 ms after the key press and had to be closed by
    // the helper.
    EXPECT_FALSE(ShowAndDrive([](QWidget* w) { QTest::keyPress(w, Qt::Key_Escape); }));
}

TEST_F(AuthorWindowTest, ShiftEscapeClosesIt)
{
    EXPECT_TRUE(ShowAndDrive([](QWidget* w) {
        // Shift goes down as an event of its own before Escape, as on a real keyboard, and is not
        // released. The fixture builds a new KeyState for each test, so the held key stays within
        // this one.
        QTest::keyPress(w, Qt::Key_Shift);
        QTest::keyPress(w, Qt::Key_Escape, Qt::ShiftModifier);
    }));
}

TEST(AuthorPictureTest, IsAnEmblemOfTheGivenSize)
{
    const QImage picture = AuthorPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(205, 256));
    std::set<QRgb> colours;
    // Every fourth pixel in both directions gives 52 x 64 samples. More than five colours among
    // them rules out a blank or plainly filled picture.
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 5u);
}

} // namespace
} // namespace tabulari
