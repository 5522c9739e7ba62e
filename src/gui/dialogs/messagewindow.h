// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message box: a 32x32 picture, a wrapped text and up to three buttons, with a sound as it opens.
#pragma once

#include <array>

#include <QDialog>

#include "core/text/text.h"
#include "gui/dialogs/messagekind.h"

class QLabel;
class QPushButton;

namespace tabulari {

using ButtonCaptions = std::array<Text, 3>;

// The shown captions: the non-empty ones moved to the front in their order; one space when all are empty.
ButtonCaptions CompactButtons(const Text& button1, const Text& button2, const Text& button3);

class MessageWindow : public QDialog
{
    Q_OBJECT

public:
    // `buttons` as CompactButtons gives them; `kind` picks picture and sound. `text` as the window shows it.
    MessageWindow(const Text& caption, const QString& text, const ButtonCaptions& buttons, MessageKind kind);

    QLabel* Picture() const { return picture_; }
    QLabel* TextLabel() const { return text_; }
    // Hidden buttons included; a button's index + 1 is its result code (MessageAnswer's order).
    const std::array<QPushButton*, 3>& Buttons() const { return buttons_; }

    // Closing without a button (close box, Alt+F4) gives 3.
    void reject() override;

protected:
    // Esc is bound to no button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddButtons(const ButtonCaptions& captions, int clientWidth, int top);

    QLabel* picture_ = nullptr;
    QLabel* text_ = nullptr;
    std::array<QPushButton*, 3> buttons_{};
};

// Shows the box and waits for it; the answer is the button pressed among the shown ones, Third also the close
// box. While another message box is open nothing is shown and the answer is Third.
MessageAnswer RunMessageWindow(const Text& caption, const QString& text, const ButtonCaptions& buttons,
                               MessageKind kind);

} // namespace tabulari
