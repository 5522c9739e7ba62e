// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/authorwindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/text/cp1251.h"
#include "gui/author/authorpicture.h"
#include "gui/author/keystate.h"
#include "gui/dialogs/dialogparts.h"

namespace tabulari {
namespace {

// Qt leaves the frame to the window manager, so the window's outer width is the widget's own width.
constexpr int kWindowWidth = 400;
constexpr int kCloseButtonWidth = 100;

} // namespace

AuthorWindow::AuthorWindow(const KeyState& keys) : keys_(keys)
{
    SetUpDialog(*this, FromUtf8("Tabulari — за кулисами"));
    const int clientHeight = kAuthorPictureHeight;

    auto* photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setPixmap(AuthorPicture());
    // With the fixed sizes the picture starts at x = 400 - 205 = 195 and fills the right side from
    // top to bottom; the button and the note are laid out from this x, so it must be set first.
    photo->setGeometry(kWindowWidth - kAuthorPictureWidth, 0, kAuthorPictureWidth, kAuthorPictureHeight);

    auto* button = new QPushButton(QStringLiteral("Исчезни!"), this);
    button->setObjectName(QStringLiteral("close"));
    // Centred in the strip left of the picture: 195 / 2 - 100 / 2 = 97 - 50 = 47, with 10 pixels
    // kept below the button.
    button->setGeometry(photo->x() / 2 - kCloseButtonWidth / 2, clientHeight - kButtonHeight - 10,
                        kCloseButtonWidth, kButtonHeight);
    connect(button, &QPushButton::clicked, this, &QDialog::close);

    auto* note = new QLabel(WindowText(FromUtf8("Tabulari\r\rКаталог ваших собственных таблиц.\r\r"
                                                "Вы нашли потайную дверь. Спасибо, что заглянули!")),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    note->setWordWrap(true);
    // Ends 8 pixels above the button and 8 short of the picture, so its width is 195 - 16 = 179.
    note->setGeometry(8, 8, photo->x() - 16, button->y() - 16);

    SetClientSize(*this, kWindowWidth, clientHeight);
    CentreOnScreen(*this);

    closeTimer_.setInterval(10);
    connect(&closeTimer_, &QTimer::timeout, this, &AuthorWindow::CloseTick);
    closeTimer_.start();
}

void AuthorWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Esc, so the key is kept from it here; CloseTick does the
    // closing once Shift is down too.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AuthorWindow::CloseTick()
{
    if (keys_.IsDown(Qt::Key_Shift) && keys_.IsDown(Qt::Key_Escape)) {
        close();
    }
}

void ShowAuthorWindow(const KeyState& keys)
{
    // The window keeps a reference to `keys`, which must therefore outlive this blocking call.
    AuthorWindow window(keys);
    window.exec();
}

} // namespace tabulari
