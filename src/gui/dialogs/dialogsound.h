// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message box sound: the matching freedesktop event sound, or the named wave file where it exists.
#pragma once

#include "core/text/text.h"
#include "gui/dialogs/messagekind.h"

namespace tabulari {

struct MessageSound {
    const char* eventId = nullptr; // nullptr: no sound
    Text waveFile;                 // "?" stands for any drive letter
};

MessageSound SoundOf(MessageKind kind);

// Plays in the background from construction; stops at destruction. Never waits and never fails:
// without a sound device, theme or file it is silent.
class DialogSound
{
public:
    explicit DialogSound(const MessageSound& sound);
    ~DialogSound();
    DialogSound(const DialogSound&) = delete;
    DialogSound& operator=(const DialogSound&) = delete;

private:
    unsigned id_ = 0;
};

} // namespace tabulari
