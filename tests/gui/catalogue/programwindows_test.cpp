// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QWidget>

#include "testing/windowtest.h"

namespace tabulari {
namespace {

using ProgramWindowsTest = WindowTest;

// Each of the five windows as the program creates them: a title bar with only its designed boxes, never a
// maximise box, and the forms' font.
TEST_F(ProgramWindowsTest, TitleBarsHoldOnlyTheirDesignedBoxes)
{
    Start();
    struct Case {
        const char* name;
        const QWidget* window;
        Qt::WindowType kind;
        bool closeBox, minimiseBox;
    };
    const Case cases[] = {
        {"catalogue", &forms->catalogueWindow, Qt::Window, true, true},
        {"editor", &forms->editorWindow, Qt::Dialog, true, false},
        {"chooser", &forms->columnChooser, Qt::Dialog, true, false},
        {"files", &forms->filesWindow, Qt::Dialog, true, false},
        {"new database", &forms->databaseDialog, Qt::Dialog, false, false},
    };
    for (const Case& c : cases) {
        const Qt::WindowFlags flags = c.window->windowFlags();
        EXPECT_EQ(c.window->windowType(), c.kind) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.closeBox) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimiseBox) << c.name;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << c.name;
        EXPECT_EQ(c.window->font().pixelSize(), 11) << c.name;
    }
}

} // namespace
} // namespace tabulari
