// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/outcome.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "testing/filestest.h"

namespace tabulari {
namespace {

TEST(OutcomeTest, AFailureWithoutAProblemStillFails)
{
    const Outcome failed = Outcome::Failed("cannot be read", FileProblem::None);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Problem(), FileProblem::Other);
    EXPECT_EQ(failed.Reason(), "cannot be read");
}

// The windows say nothing of what the user stopped, and say why of what was refused: the two never share a
// problem.
TEST_F(FilesTest, AStopIsToldAsStoppedAndARefusalAsRefused)
{
    WriteRaw(Native("big.txt"), QByteArray(3 * kBlock, 'x'));
    WriteRaw(Native("taken.txt"), "taken");
    const WorkProgress stopAtOnce = [](std::int64_t, std::int64_t) { return false; };
    PackedLines lines;
    struct Case {
        const char* what;
        std::function<Outcome()> run;
        FileProblem problem;
    };
    const Case cases[] = {
        {"a load the user stops", [&] { return LoadLines(lines, In("big.txt"), stopAtOnce); },
         FileProblem::Stopped},
        {"a copy the user stops", [&] { return CopyFileBlocks(In("big.txt"), In("copy.txt"), stopAtOnce); },
         FileProblem::Stopped},
        {"a rename onto a name another file holds",
         [&] { return RenameFile(In("big.txt"), In("TAKEN.txt")); }, FileProblem::Refused},
    };
    for (const Case& c : cases) {
        const Outcome outcome = c.run();
        EXPECT_FALSE(outcome) << c.what;
        EXPECT_EQ(outcome.Problem(), c.problem) << c.what;
    }
    EXPECT_EQ(Entries(), (QStringList{"big.txt", "taken.txt"}));
}

} // namespace
} // namespace tabulari
