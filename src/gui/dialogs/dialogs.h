// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions that take typed text, a folder or a file name. Like the messages (messages.h) they go
// through the responder first, so tests answer them instead of a user.
#pragma once

#include <vector>

#include "core/text/textlist.h"
#include "gui/dialogs/dialogparts.h"

namespace tabulari {

// One field; the answer trimmed of spaces, or empty.
Text InputDialog(const Text& caption, const Text& prompt, const Text& mask, char passwordChar);
Text InputDialog(const Text& caption, const Text& prompt, const Text& defaultText, const Text& mask,
                 char passwordChar);
// Several fields: `results` gets one trimmed answer per field on "OK", nothing on cancel.
void InputDialog(const Text& caption, const TextList& prompts, const TextList& defaults,
                 const TextList& masks, const std::vector<char>& passwordChars, TextList& results);
void InputDialog(const Text& caption, const TextList& prompts, const TextList& defaults,
                 const TextList& masks, const std::vector<char>& passwordChars,
                 const TextList& buttonCaptions, const std::vector<ButtonHandler>& buttonHandlers,
                 TextList& results);

// Defined with the folder picker window; like the functions above it asks the responder first.
bool PickFolder(const Text& caption, const Text& text, Text& folder);

Text OpenFileDialog();
Text SaveFileDialog();

} // namespace tabulari
