// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a message box is (its picture and sound) and what it answers.
#pragma once

namespace tabulari {

enum class MessageKind { Error, Warning, Information, Question };

// The button pressed, by its place among the shown ones: the captions are the caller's ("Да" is the first of
// every question the program asks). The box counts its close box as the third button; Closed is what a
// responder answers for a box closed without any.
enum class MessageAnswer { Closed, First, Second, Third };

} // namespace tabulari
