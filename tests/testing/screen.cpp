// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests run on one offscreen screen of 800 x 600 pixels, the work area the catalogue window's
// height is checked against. Chosen before the test program makes its QApplication.
#include <QByteArray>
#include <QtGlobal>

#include "testpaths.h"

namespace {

[[maybe_unused]] const bool screenChosen = qputenv(
    "QT_QPA_PLATFORM", QByteArray("offscreen:configfile=" TABULARI_TEST_DATA_DIR "/screen-800x600.json"));

} // namespace
