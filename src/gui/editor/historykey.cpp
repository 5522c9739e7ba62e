// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/historykey.h"

#include <QKeyEvent>

namespace tabulari {

// Compares the key with the exact set of held modifiers, so an extra one, as in Ctrl+Alt+Z, gives
// None and the event filter lets the key press through.
HistoryKey HistoryKeyOf(const QKeyEvent& event)
{
    // The mask drops flags such as the keypad's, which would make the equality tests below fail.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Z && held == Qt::ControlModifier)
        return HistoryKey::Undo;
    if ((event.key() == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event.key() == Qt::Key_Y && held == Qt::ControlModifier))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

} // namespace tabulari
