// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The author window's picture: an emblem of this program drawn in code, 205×256 pixels.
#pragma once

#include <QPixmap>

namespace tabulari {

constexpr int kAuthorPictureWidth = 205;
constexpr int kAuthorPictureHeight = 256;

QPixmap AuthorPicture();

} // namespace tabulari
