// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What serves the whole run: every hint kept shown for the hint pause, and the key watcher that opens the
// author window. Created once after the application object and before the program's windows.
#pragma once

#include <memory>

#include <QIcon>

#include "platform/program.h"

class QCoreApplication;

namespace tabulari {

class HintPause;
class KeyState;
class KeyWatcher;

// How long a control's hint stays shown, in milliseconds.
constexpr int kHintPause = 1000000;

class ProgramServices
{
public:
    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    KeyWatcher& Watcher() { return *keyWatcher_; }
    const KeyState& Keys() const { return *keys_; }

private:
    std::unique_ptr<HintPause> hintPause_;
    std::unique_ptr<KeyState> keys_;
    std::unique_ptr<KeyWatcher> keyWatcher_;
};

// The program's icon, the one its desktop entry names: a table sheet. Every window shows it.
QIcon ProgramIcon();

// Makes the toolkit's own texts (standard buttons, file dialogs, the entry fields' menus) Russian, whatever
// the user's locale, and keeps the platform's native dialogs, which follow the locale, out. False when the
// toolkit's Russian translation cannot be loaded; the texts then stay English.
bool SpeakRussian(QCoreApplication& application);

// Tells the user where the catalogue and the column files are kept when the program folder moved to the
// per-user data folder because of its name; once, while that folder has no catalogue yet.
void TellWhereFilesAreKept(FolderMove move, const Text& programFolder, const Text& cataloguePath);

} // namespace tabulari
