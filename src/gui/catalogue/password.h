// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The password question that guards every operation on a protected database, and the check on new
// passwords.
#pragma once

#include "core/catalogue/catalogue.h"

namespace tabulari {

// Passes at once when the PIN holds no password; otherwise asks for it (the prompt's "%s" gets the file
// value) and passes when the answer matches exactly. A wrong answer or a cancel is refused with the refusal
// text (its two "%s" get a line break and the file value).
bool CheckPassword(const Text& pin, const Text& prompt, const Text& refusal, const Text& file);

// The operations that ask, each with its own question and refusal.
enum class PasswordFor { Change, Delete, Open, Files };
bool CheckPassword(const CatalogueEntry& entry, PasswordFor operation);

// True, after telling the user, when a new password could never be typed back (see PasswordTypable).
bool PasswordRefused(const Text& password);

} // namespace tabulari
