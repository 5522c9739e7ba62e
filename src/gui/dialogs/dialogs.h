// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions that take typed text, a folder or a file name. Like the messages (messages.h) they go
// through the responder first, so tests answer them instead of a user.
#pragma once

#include <vector>

#include "core/text/textlist.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/inputfield.h"

namespace tabulari {

// One field; the answer trimmed of spaces, or empty.
Text InputDialog(const Text& caption, const InputField& field);
// Several fields (no field at all shows one empty one): `results` gets one trimmed answer per field on
// "OK", nothing on cancel. Side button k stands beside field k; those beyond the last field are left out.
void InputDialog(const Text& caption, const InputFields& fields, TextList& results);
void InputDialog(const Text& caption, const InputFields& fields, const std::vector<SideButton>& sideButtons,
                 TextList& results);

// Defined with the folder picker window; like the functions above it asks the responder first.
bool PickFolder(const Text& caption, const Text& text, Text& folder);

Text OpenFileDialog();
Text SaveFileDialog();

} // namespace tabulari
