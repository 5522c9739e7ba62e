// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which keys are down, as the program's own windows have seen them in their key events: the stand-in for
// the per-thread key state that the hidden key sequence and the author window read.
#pragma once

#include <set>

#include <QObject>

namespace tabulari {

class KeyState : public QObject
{
public:
    // Watches every key event of the application while it lives.
    KeyState();
    ~KeyState() override;

    // `key` is a Qt key code (Qt::Key_Shift, Qt::Key_A ...).
    bool IsDown(int key) const { return down_.count(key) > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int> down_;
};

} // namespace tabulari
