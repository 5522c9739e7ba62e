// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys of undo and redo: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
#pragma once

class QKeyEvent;

namespace tabulari {

enum class HistoryKey { None, Undo, Redo };

// With a non-Latin keyboard layout the toolkit gives the Latin key while Ctrl is held, so Ctrl+Я is Ctrl+Z.
HistoryKey HistoryKeyOf(const QKeyEvent& event);

} // namespace tabulari
