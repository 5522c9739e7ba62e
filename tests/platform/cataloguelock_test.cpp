// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "platform/cataloguelock.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

class CatalogueLockTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Text folder = FromQString(dir.path());
};

TEST_F(CatalogueLockTest, IsHeldBesideTheCatalogueUntilReleased)
{
    {
        // The inner scope ends the life of the first lock before the checks that follow it. Locks
        // conflict even within one process, which lets the second and third objects play the other
        // copies.
        const CatalogueLock first(folder);
        EXPECT_FALSE(first.HeldElsewhere());
        EXPECT_EQ(first.Path(), folder + "/Tabulari.txt.lock");
        EXPECT_TRUE(QFile::exists(dir.filePath("Tabulari.txt.lock")));
        const CatalogueLock second(folder);
        EXPECT_TRUE(second.HeldElsewhere());
        // A lock held for hours by a running copy is still held.
        QFile file(dir.filePath("Tabulari.txt.lock"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                     QFileDevice::FileModificationTime));
        file.close();
        // By default QLockFile takes a lock file older than 30 seconds for stale. The file now
        // looks 10800 seconds old, so this fails if age alone can free a lock.
        const CatalogueLock third(folder);
        EXPECT_TRUE(third.HeldElsewhere());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Tabulari.txt.lock")));
    const CatalogueLock again(folder);
    EXPECT_FALSE(again.HeldElsewhere());
}

TEST_F(CatalogueLockTest, IsTakenOverFromACopyThatCrashed)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The copy takes the lock and dies without releasing it.
        QLockFile lock(dir.filePath("Tabulari.txt.lock"));
        // Leaving through _exit runs no destructors. A normal return would release the lock and
        // also delete the parent's temporary folder.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // The child must be reaped first: until then its process id still exists, and its lock would
    // look held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(dir.filePath("Tabulari.txt.lock")));

    const CatalogueLock lock(folder);
    EXPECT_FALSE(lock.HeldElsewhere());
}

TEST_F(CatalogueLockTest, AFolderWithoutRoomForALockStopsNobody)
{
    // No lock file can be made in a folder that does not exist, and that counts as not held.
    const CatalogueLock lock(folder + "/missing/folder");
    EXPECT_FALSE(lock.HeldElsewhere());
}

} // namespace
} // namespace tabulari
