// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message box pictures: 32x32 on a white background, drawn here instead of stored as bitmaps.
#pragma once

#include <QImage>
#include <QPixmap>

namespace tabulari {

// Kind 0 error (white cross on a red disc), 1 warning (exclamation mark in a yellow triangle),
// 2 information (letter i in a speech bubble), 3 question (question mark in a speech bubble);
// a null image for every other kind.
QImage MessagePicture(int kind);

// The picture with the colour of its bottom-left pixel see-through, as the box shows it.
QPixmap TransparentPicture(const QImage& picture);

} // namespace tabulari
