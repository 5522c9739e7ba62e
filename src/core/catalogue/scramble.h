// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Passwords as the catalogue stores them: scrambled character by character through one fixed table.
#pragma once

#include "core/text/text.h"

namespace tabulari {

// Digits, Latin A-Z and a-z, Cyrillic А-я without Ё and ё: the 126 characters the table maps.
bool InScrambleSet(char c);

// forward: password to PIN; backward: PIN to password. A character outside the set becomes a space.
// There is one scheme; every mode is taken as 1.
Text Scramble(int mode, const Text& text, bool forward);

// True when the password, once stored, can be typed back at the password question: every character in
// the scramble set or an inner space (spaces round-trip as spaces; the question trims outer ones).
bool PasswordTypable(const Text& password);

} // namespace tabulari
