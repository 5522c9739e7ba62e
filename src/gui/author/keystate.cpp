// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/keystate.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tabulari {

KeyState::KeyState()
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyState::~KeyState()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool KeyState::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        down_.insert(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::KeyRelease:
        // A held key repeats as release-press pairs; it stays down.
        if (const auto* key = static_cast<QKeyEvent*>(event); !key->isAutoRepeat()) {
            down_.erase(key->key());
        }
        break;
    case QEvent::ApplicationDeactivate:
        // Keys released in another program's window would never come up here.
        down_.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tabulari
