// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hidden author window: the program's emblem, a short note and the button "Исчезни!". Closed by the
// button, by Shift+Esc or by its close box; Esc alone leaves it open.
#pragma once

#include <QDialog>
#include <QTimer>

namespace tabulari {

class KeyState;

class AuthorWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AuthorWindow(const KeyState& keys);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CloseTick();

    const KeyState& keys_;
    QTimer closeTimer_;
};

// Builds the author window, shows it modally and returns when it has closed.
void ShowAuthorWindow(const KeyState& keys);

} // namespace tabulari
