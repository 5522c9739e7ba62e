// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/messagewindow.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogpictures.h"
#include "gui/dialogs/dialogsound.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kMinClientWidth = 256;
constexpr int kTextWrap = 600;
constexpr int kPictureSize = 32;

MessageWindow* openWindow = nullptr;

} // namespace

ButtonCaptions CompactButtons(const Text& button1, const Text& button2, const Text& button3)
{
    ButtonCaptions shown;
    auto next = shown.begin();
    for (const Text* caption : {&button1, &button2, &button3}) {
        if (!caption->empty()) {
            *next++ = *caption;
        }
    }
    // AddButtons hides a button with an empty caption, so without this space the box would have no
    // button at all.
    if (shown[0].empty()) {
        shown[0].assign(1, ' ');
    }
    return shown;
}

MessageWindow::MessageWindow(const Text& caption, const QString& text, const ButtonCaptions& buttons,
                             MessageKind kind)
{
    SetUpDialog(*this, caption);
    picture_ = new QLabel(this);
    picture_->setGeometry(8, 8, kPictureSize, kPictureSize);
    if (const QImage image = MessagePicture(kind); !image.isNull()) {
        picture_->setPixmap(TransparentPicture(image));
    }
    text_ = AddWrappedLabel(*this, text, RightOf(*picture_) + 8, 8, kTextWrap);
    const int clientWidth = std::max({kMinClientWidth, RightOf(*text_) + 8, CaptionWidth(windowTitle())});
    AddButtons(buttons, clientWidth, std::max(BottomOf(*text_), BottomOf(*picture_)) + 8);
    SetClientSize(*this, clientWidth, BottomOf(*buttons_[0]) + 8);
    CentreOnScreen(*this);
}

void MessageWindow::AddButtons(const ButtonCaptions& captions, int clientWidth, int top)
{
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = AddButton(*this, ToQString(captions[i]), 0, top);
        buttons_[i]->setVisible(!captions[i].empty());
        // `i` is captured by value, since the loop goes on changing it. Index 0 gives result 1.
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { done(i + 1); });
    }
    buttons_[0]->setDefault(true);
    buttons_[0]->setFocus();
    const int half = buttons_[0]->width() / 2;
    // Starts with the first button centred, then moves it left by half a button and 5 for each
    // further shown one. With buttons 75 wide in 256, x is 91 for one button, 49 for two and 7 for
    // three.
    int x = clientWidth / 2 - half;
    for (int i = 1; i < 3; ++i) {
        if (!captions[i].empty()) {
            x = x - half - 5;
        }
    }
    buttons_[0]->move(x, top);
    buttons_[1]->move(RightOf(*buttons_[0]) + 8, top);
    buttons_[2]->move(RightOf(*buttons_[1]) + 8, top);
}

void MessageWindow::reject()
{
    // QDialog turns a close request into reject(), whose usual result of 0 is not among this box's
    // answers.
    done(3);
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc is kept from QDialog, which would call reject() and answer 3.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

MessageAnswer RunMessageWindow(const Text& caption, const QString& text, const ButtonCaptions& buttons,
                               MessageKind kind)
{
    if (openWindow != nullptr) {
        return MessageAnswer::Third;
    }
    int result = 3;
    {
        MessageWindow window(caption, text, buttons, kind);
        openWindow = &window;
        const DialogSound sound(SoundOf(kind));
        result = window.exec();
    }
    openWindow = nullptr;
    // Anything but a button (the event loop told to quit, say) counts as closing the box.
    switch (result) {
    case 1:
        return MessageAnswer::First;
    case 2:
        return MessageAnswer::Second;
    default:
        return MessageAnswer::Third;
    }
}

} // namespace tabulari
