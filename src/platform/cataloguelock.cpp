// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/cataloguelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include "platform/cataloguefile.h"
#include "platform/nativepath.h"

namespace tabulari {
namespace {

// How often the lock is tried when the file it was taken on was removed meanwhile by the copy that ended.
constexpr int kLockAttempts = 8;

bool SameFile(int handle, const QByteArray& name)
{
    struct stat held {
    };
    struct stat named {
    };
    return ::fstat(handle, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What the file says for people: the process first, as earlier versions wrote it.
std::string LockText()
{
    const QString program = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName()
                                                                    : QStringLiteral("tabulari");
    return std::to_string(::getpid()) + "\n" + program.toStdString() + "\n" +
           QSysInfo::machineHostName().toStdString() + "\n";
}

} // namespace

CatalogueLock::CatalogueLock(const Text& programFolder) : path_(CataloguePathIn(programFolder) + ".lock")
{
    const std::optional<QString> native = NativePath(path_);
    if (!native)
        return;
    const QByteArray name = QFile::encodeName(*native);
    for (int attempt = 0; attempt < kLockAttempts && !TakeOnce(name); ++attempt) {
    }
}

// True when it came to an end: the lock taken, held by another, or not to be had here.
bool CatalogueLock::TakeOnce(const QByteArray& name)
{
    // Never waits on a pipe at the name, and never follows a link there.
    const int handle =
        ::open(name.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) {
        notAFile_ = errno == EISDIR || errno == ELOOP || errno == ENXIO;
        return true;
    }
    struct stat status {
    };
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        notAFile_ = true;
        ::close(handle);
        return true;
    }
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(handle);
        return true;
    }
    // The copy that held it may have removed the file between our open and our lock: lock the one there now.
    if (!SameFile(handle, name)) {
        ::close(handle);
        return false;
    }
    const std::string text = LockText();
    if (::ftruncate(handle, 0) == 0)
        static_cast<void>(::pwrite(handle, text.data(), text.size(), 0));
    handle_ = handle;
    return true;
}

CatalogueLock::~CatalogueLock()
{
    if (handle_ < 0)
        return;
    // Removed while still locked, so that no copy locks the file we leave.
    if (const std::optional<QString> native = NativePath(path_))
        ::unlink(QFile::encodeName(*native).constData());
    ::close(handle_);
}

} // namespace tabulari
