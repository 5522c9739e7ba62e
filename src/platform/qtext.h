// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1251 texts <-> QString, for window texts and OS paths.
#pragma once

#include <optional>

#include <QString>

#include "core/text/text.h"

namespace tabulari {

QString ToQString(const Text& text);
// A character the code page cannot hold becomes "?".
Text FromQString(const QString& text);
// The text only when every character has a byte in the code page (names read from disk).
std::optional<Text> ExactText(const QString& text);

} // namespace tabulari
