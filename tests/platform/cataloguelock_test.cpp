// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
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

// The lock is the system's, not the file's words: a lock file no running copy holds is taken over whatever
// it holds, such as what a power cut leaves (an empty file) or garbage.
TEST_F(CatalogueLockTest, ALockFileNoRunningCopyHoldsIsTakenOverWhateverItHolds)
{
    QByteArray binary(4096, '\0');
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 13);
    const QByteArray contents[] = {QByteArray(), QByteArray("garbage, no process\n"), binary,
                                   QByteArray("1\ntabulari\n") + QSysInfo::machineHostName().toUtf8() + "\n"};
    for (const QByteArray& content : contents) {
        {
            QFile file(dir.filePath("Tabulari.txt.lock"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        {
            const CatalogueLock lock(folder);
            EXPECT_FALSE(lock.HeldElsewhere()) << content.left(20).toStdString();
            // The file tells people which process holds it.
            QFile file(dir.filePath("Tabulari.txt.lock"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readLine().trimmed().toLongLong(), static_cast<qint64>(getpid()));
            // Still no second copy.
            EXPECT_TRUE(CatalogueLock(folder).HeldElsewhere());
        }
    }
}

// A lock held by a running process stops this one, whatever the file says.
TEST_F(CatalogueLockTest, IsHeldByAnotherRunningCopy)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const CatalogueLock lock(folder);
        QFile::resize(dir.filePath("Tabulari.txt.lock"), 0);
        const char byte = lock.HeldElsewhere() ? 'n' : 'y';
        static_cast<void>(write(ready[1], &byte, 1));
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_TRUE(CatalogueLock(folder).HeldElsewhere());
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Killed, it holds nothing: the lock is taken over.
    EXPECT_FALSE(CatalogueLock(folder).HeldElsewhere());
    close(ready[0]);
    close(ready[1]);
}

// Something other than a file at the lock's name (a pipe, a folder) is not waited on, and stops nobody.
TEST_F(CatalogueLockTest, APipeOrAFolderAtTheLocksNameIsNoLock)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("Tabulari.txt.lock")).constData(), 0600), 0);
    alarm(30);
    {
        const CatalogueLock lock(folder);
        EXPECT_TRUE(lock.NotAFile());
        EXPECT_FALSE(lock.HeldElsewhere());
    }
    alarm(0);
    ASSERT_TRUE(QFile::remove(dir.filePath("Tabulari.txt.lock")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Tabulari.txt.lock"));
    const CatalogueLock lock(folder);
    EXPECT_TRUE(lock.NotAFile());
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
