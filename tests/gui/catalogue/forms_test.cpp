#include <gtest/gtest.h>

#include <QWidget>

#include "testing/windowtest.h"

namespace tabulari {
namespace {

using ProgramWindows = WindowTest;

// Each of the five windows as the program creates them: a title bar with only its designed boxes, never a
// maximise box, and the forms' font.
TEST_F(ProgramWindows, TitleBarsHoldOnlyTheirDesignedBoxes)
{
    Start();
    struct Case {
        const char* name;
        const QWidget* window;
        Qt::WindowType kind;
        bool closeBox, minimiseBox;
    };
    const Case cases[] = {
        {"catalogue", &forms->Form1, Qt::Window, true, true},
        {"editor", &forms->Form2, Qt::Dialog, true, false},
        {"chooser", &forms->Form3, Qt::Dialog, true, false},
        {"files", &forms->Form4, Qt::Dialog, true, false},
        {"new database", &forms->Form5, Qt::Dialog, false, false},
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
