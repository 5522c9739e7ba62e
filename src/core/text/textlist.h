// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text lists: the lines of a file, and the byte form they are read from and written to.
#pragma once

#include <vector>

#include "core/text/text.h"

namespace tabulari {

using TextList = std::vector<Text>;

Text GetLine(const TextList& lines, long index);
void SetLine(TextList& lines, long index, const Text& text);
void DeleteLine(TextList& lines, long index);

// Lines end at CR LF, CR or LF; a final ending adds no empty line. Bytes after a zero byte of a
// 61440-byte block are dropped, as the block reader does.
TextList SplitLines(const std::string& bytes);
// Every line followed by CR LF; stops at the first zero byte.
std::string JoinLines(const TextList& lines);

} // namespace tabulari
