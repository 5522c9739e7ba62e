// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/officelock.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include "core/text/cp1251.h"
#include "core/text/paths.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// The profile field of the locks this program writes, before its process id.
constexpr std::string_view kOurProfile = "tabulari:";

// A lock file is one short line: anything longer is no lock, and is not read further.
constexpr qint64 kLongestLock = 4096;
constexpr std::size_t kLockFields = 5;

// The fields of a lock's line: separated by ",", ended by ";", "\" before either standing for itself.
std::vector<std::string> Fields(const QByteArray& line)
{
    // Starting with one field means an empty line yields a single empty field. For example,
    // "a\,b,c;" yields "a,b" and "c", and a "\" that is the last byte is kept as itself.
    std::vector<std::string> fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size())
            fields.back() += line[++i];
        else if (c == ',')
            fields.emplace_back();
        else if (c == ';')
            break;
        else
            fields.back() += c;
    }
    return fields;
}

std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == ',' || c == ';' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string UserName()
{
    // The entry lives in storage that later calls may overwrite, so the name is copied out as it
    // is returned.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return qEnvironmentVariable("USER").toStdString();
}

std::string HostName()
{
    return QSysInfo::machineHostName().toStdString();
}

// Whether a lock written by this program names a process of this computer that is gone.
bool LeftByCrash(const std::vector<std::string>& fields)
{
    // A process id means something only on the computer that gave it out, so a lock from another
    // host is never judged here. The caller must already have checked that the fifth field starts
    // with kOurProfile: substr throws on a shorter field.
    if (fields.size() < 5 || fields[2] != HostName())
        return false;
    bool number = false;
    const qint64 process = QString::fromStdString(fields[4].substr(kOurProfile.size())).toLongLong(&number);
    // Signal 0 delivers nothing and only asks whether the process exists. A failure with EPERM
    // means that it runs under another user, so ESRCH alone counts as gone. Zero and negative ids
    // would address process groups.
    return number && process > 0 && ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

std::optional<QByteArray> LockBytes(const Text& lockPath)
{
    const std::optional<QString> native = NativePath(lockPath);
    if (!native)
        return std::nullopt;
    return ReadSmallFile(*native, kLongestLock);
}

bool AnythingAt(const Text& lockPath)
{
    const std::optional<QString> native = NativePath(lockPath);
    return native && FileThere(*native);
}

// A lock as LibreOffice writes it: one line of printable text ended by ";", of five fields.
bool ReadsAsLock(const QByteArray& bytes)
{
    QByteArray line = bytes;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const bool printable = std::all_of(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
    return printable && Fields(line).size() == kLockFields;
}

} // namespace

Text OfficeLockPath(const Text& path)
{
    const Text folder = FolderOf(path);
    const Text name = ".~lock." + FileNameOf(path, true) + "#";
    // A document path without a folder keeps a bare lock name; a leading "/" would put the lock in
    // the root folder.
    return folder.empty() ? name : folder + "/" + name;
}

std::optional<OfficeLockHolder> ReadOfficeLock(const Text& path)
{
    const Text lockPath = OfficeLockPath(path);
    const std::optional<QByteArray> bytes = LockBytes(lockPath);
    if (!bytes || !ReadsAsLock(*bytes)) {
        if (!AnythingAt(lockPath))
            return std::nullopt;
        OfficeLockHolder unreadable;
        unreadable.readable = false;
        return unreadable;
    }
    const std::vector<std::string> fields = Fields(*bytes);
    const auto field = [&](std::size_t index) {
        std::size_t replaced = 0;
        return index < fields.size() ? FromUtf8Replacing(fields[index], replaced) : Text();
    };
    OfficeLockHolder holder{field(0), field(1), field(2), field(3)};
    holder.ours = fields.size() >= 5 && fields[4].starts_with(kOurProfile);
    holder.stale = holder.ours && LeftByCrash(fields);
    return holder;
}

std::optional<OfficeLock> OfficeLock::Take(const Text& path)
{
    const Text lockPath = OfficeLockPath(path);
    if (const std::optional<OfficeLockHolder> holder = ReadOfficeLock(path)) {
        // Only this program's own lock of a copy gone from this computer is taken over.
        if (!holder->readable || !holder->stale)
            return std::nullopt;
        static_cast<void>(DeleteFile(lockPath));
    }
    const std::string content = "Tabulari," + Escaped(UserName()) + "," + Escaped(HostName()) + "," +
                                QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm").toStdString() +
                                "," + std::string(kOurProfile) + std::to_string(::getpid()) + ";";
    const std::optional<QString> native = NativePath(lockPath);
    QFile file(native.value_or(QString()));
    // Made new or not at all: another program's lock made meanwhile stays.
    if (!native || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    if (file.write(content.data(), static_cast<qint64>(content.size())) !=
        static_cast<qint64>(content.size())) {
        file.remove();
        return std::nullopt;
    }
    return OfficeLock(lockPath, content);
}

OfficeLock::~OfficeLock()
{
    Release();
}

// The source is left with an empty path, so its destructor releases nothing. Without that, the
// temporary returned by Take would delete the lock just made.
OfficeLock::OfficeLock(OfficeLock&& other) noexcept
    : lockPath_(std::exchange(other.lockPath_, {})), content_(std::exchange(other.content_, {}))
{
}

OfficeLock& OfficeLock::operator=(OfficeLock&& other) noexcept
{
    if (this != &other) {
        // The lock held so far is given up before its path is overwritten, or its file would stay
        // behind with no owner.
        Release();
        lockPath_ = std::exchange(other.lockPath_, {});
        content_ = std::exchange(other.content_, {});
    }
    return *this;
}

void OfficeLock::Release()
{
    if (lockPath_.empty())
        return;
    // Another program that took the lock over keeps it.
    const std::optional<QByteArray> bytes = LockBytes(lockPath_);
    // The content carries host, process id and time, so equal bytes identify this very lock. A
    // file that is gone or cannot be read is left alone.
    if (bytes && bytes->toStdString() == content_)
        static_cast<void>(DeleteFile(lockPath_));
    lockPath_.clear();
}

} // namespace tabulari
