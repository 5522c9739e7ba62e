// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message box pictures: 32x32 on a white background, drawn here instead of stored as bitmaps.
#pragma once

#include <QImage>
#include <QPixmap>

#include "gui/dialogs/messagekind.h"

namespace tabulari {

// Error: a white cross on a red disc; warning: an exclamation mark in a yellow triangle; information: the
// letter i in a speech bubble; question: a question mark in a speech bubble.
QImage MessagePicture(MessageKind kind);

// The picture with the colour of its bottom-left pixel see-through, as the box shows it.
QPixmap TransparentPicture(const QImage& picture);

} // namespace tabulari
