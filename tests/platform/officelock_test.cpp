// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// LibreOffice's kind of lock beside a workbook: only this program's own lock of a copy gone from this
// computer is taken over; one that does not read as a lock is never shown or taken; the lock goes at the end
// only while it is still ours.
#include "platform/officelock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/qtext.h"

namespace tabulari {
namespace {

class OfficeLockTest : public ::testing::Test
{
protected:
    Text Book() const { return FromQString(dir_.filePath("book.xml")); }
    QString LockFile() const { return dir_.filePath(".~lock.book.xml#"); }

    void PutLock(const QByteArray& bytes) const
    {
        QFile file(LockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray LockBytes() const
    {
        QFile file(LockFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir_;
};

std::string Here()
{
    return QSysInfo::machineHostName().toStdString();
}

// A process number no process has.
constexpr const char* kGone = "2147483600";

TEST_F(OfficeLockTest, OnlyOurOwnLockOfACopyGoneFromThisComputerIsTakenOver)
{
    struct Case {
        const char* what;
        std::string lock;
        bool takenOver;
    };
    const std::string live = std::to_string(::getpid());
    const Case cases[] = {
        {"ours, of a copy gone from here",
         "Tabulari,u," + Here() + ",01.01.2026 00:00,tabulari:" + kGone + ";", true},
        {"ours, of a copy running here", "Tabulari,u," + Here() + ",01.01.2026 00:00,tabulari:" + live + ";",
         false},
        {"ours, of another computer",
         "Tabulari,u,elsewhere-" + Here() + ",01.01.2026 00:00,tabulari:" + kGone + ";", false},
        {"LibreOffice's, here", "Ivan,ivan," + Here() + ",01.01.2026 00:00,file:///home/ivan/.config;",
         false},
        {"no lock: three fields", "Tabulari,u," + Here() + ";", false},
        {"no lock: control characters",
         "Tabulari,u\x01," + Here() + ",01.01.2026 00:00,tabulari:" + kGone + ";", false},
        {"no lock: too long", std::string(8192, 'x') + ",u," + Here() + ",d,tabulari:" + kGone + ";", false},
    };
    for (const Case& test : cases) {
        PutLock(QByteArray::fromStdString(test.lock));
        std::optional<OfficeLock> lock = OfficeLock::Take(Book());
        EXPECT_EQ(lock.has_value(), test.takenOver) << test.what;
        if (!test.takenOver) {
            EXPECT_EQ(LockBytes().toStdString(), test.lock) << test.what;
        }
        lock.reset();
        QFile::remove(LockFile());
    }
}

TEST_F(OfficeLockTest, ALockThatDoesNotReadAsOneIsNamedNotShown)
{
    QByteArray binary(64 << 10, '\0');
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    for (const QByteArray& bytes : {binary, QByteArray(), QByteArray("a,b,c,d,e,f,g;")}) {
        PutLock(bytes);
        const std::optional<OfficeLockHolder> holder = ReadOfficeLock(Book());
        ASSERT_TRUE(holder.has_value());
        EXPECT_FALSE(holder->readable);
        EXPECT_TRUE(holder->author.empty() && holder->user.empty() && holder->host.empty());
    }
    ASSERT_TRUE(QFile::remove(LockFile()));
    // A pipe at the lock's name is not waited on: told as a lock that cannot be read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(LockFile()).constData(), 0600), 0);
    alarm(30);
    const std::optional<OfficeLockHolder> holder = ReadOfficeLock(Book());
    EXPECT_FALSE(OfficeLock::Take(Book()).has_value());
    alarm(0);
    ASSERT_TRUE(holder.has_value());
    EXPECT_FALSE(holder->readable);
    EXPECT_FALSE(ReadOfficeLock(FromQString(dir_.filePath("other.xml"))).has_value());
}

TEST_F(OfficeLockTest, TheLockGoesAtTheEndOnlyWhileItIsStillOurs)
{
    {
        std::optional<OfficeLock> lock = OfficeLock::Take(Book());
        ASSERT_TRUE(lock.has_value());
        EXPECT_TRUE(ReadOfficeLock(Book())->ours);
    }
    EXPECT_FALSE(QFile::exists(LockFile()));
    const QByteArray theirs = "Ivan,ivan,desk7,17.12.2026 10:15,file:///home/ivan/.config/libreoffice/4;";
    {
        std::optional<OfficeLock> lock = OfficeLock::Take(Book());
        ASSERT_TRUE(lock.has_value());
        // Another program took the lock over meanwhile.
        PutLock(theirs);
    }
    EXPECT_EQ(LockBytes(), theirs);
}

} // namespace
} // namespace tabulari
