// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/nativepath.h"

#include <algorithm>
#include <unordered_map>

#include <QDir>

#include "core/text/paths.h"
#include "platform/fileinternals.h"
#include "platform/qtext.h"

namespace tabulari {

namespace {

bool IsDrivePath(const Text& path)
{
    const char letter = Upper(path.substr(0, 1))[0];
    return path.size() >= 2 && letter >= 'A' && letter <= 'Z' && path[1] == ':' &&
           (path.size() == 2 || IsSeparator(path[2]));
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

// The one of `entries` that equals `wanted` blind to case, when exactly one does.
std::optional<QString> OneMatch(const QStringList& entries, const Text& wanted)
{
    std::optional<QString> found;
    for (const QString& entry : entries) {
        const std::optional<Text> text = ExactText(entry);
        if (!text || Lower(*text) != wanted)
            continue;
        if (found)
            return std::nullopt;
        found = entry;
    }
    return found;
}

} // namespace

// The entries of the folders listed, by their names in small letters.
struct FolderListings::Listed {
    using Folder = std::unordered_map<Text, QStringList>;
    std::unordered_map<QString, Folder> folders;

    const Folder& Of(const QString& folder)
    {
        const auto found = folders.find(folder);
        if (found != folders.end())
            return found->second;
        Folder& listed = folders[folder];
        for (const QString& entry : FolderEntries(folder)) {
            if (const std::optional<Text> text = ExactText(entry))
                listed[Lower(*text)].push_back(entry);
        }
        return listed;
    }
};

namespace {

thread_local FolderListings::Listed* t_listed = nullptr;

// The one entry of `folder` whose name equals `name` blind to the program's letter case; nothing when
// none or several do. Entries whose names the code page cannot express never match.
std::optional<QString> CaseBlindEntry(const QString& folder, const QString& name)
{
    const Text wanted = Lower(FromQString(name));
    if (t_listed == nullptr)
        return OneMatch(FolderEntries(folder), wanted);
    const FolderListings::Listed::Folder& listed = t_listed->Of(folder);
    const auto found = listed.find(wanted);
    if (found == listed.end() || found->second.size() != 1)
        return std::nullopt;
    return found->second.front();
}

// `absolute` with every missing name replaced by its one case-blind match; the last name too when
// `matchLast` is set.
QString MatchCase(const QString& absolute, bool matchLast)
{
    if (Exists(absolute))
        return absolute;
    const qsizetype cut = absolute.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return absolute;
    const QString name = absolute.mid(cut + 1);
    const QString parent = cut == 0 ? QStringLiteral("/") : MatchCase(absolute.left(cut), true);
    const QString joined =
        parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
    if (!matchLast || name.isEmpty() || Exists(joined))
        return joined;
    const std::optional<QString> entry = CaseBlindEntry(parent, name);
    if (!entry)
        return joined;
    return parent.endsWith(QLatin1Char('/')) ? parent + *entry : parent + QLatin1Char('/') + *entry;
}

} // namespace

void NoteWritten(const QString& path)
{
    if (t_listed == nullptr)
        return;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const auto folder = t_listed->folders.find(cut == 0 ? QStringLiteral("/") : path.left(cut));
    const std::optional<Text> text = ExactText(path.mid(cut + 1));
    if (folder == t_listed->folders.end() || !text)
        return;
    QStringList& entries = folder->second[Lower(*text)];
    if (!entries.contains(path.mid(cut + 1)))
        entries.push_back(path.mid(cut + 1));
}

void ForgetListings()
{
    if (t_listed != nullptr)
        t_listed->folders.clear();
}

std::optional<QString> Resolve(const Text& path, bool matchLast)
{
    if (path.empty() || path.find('\0') != Text::npos || IsDrivePath(path))
        return std::nullopt;
    Text slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(ToQString(slashed)));
    return MatchCase(absolute, matchLast);
}

FolderListings::FolderListings() : listed_(std::make_unique<Listed>())
{
    // An inner scope shares the outer one's listings.
    if (t_listed == nullptr)
        t_listed = listed_.get();
}

FolderListings::~FolderListings()
{
    if (t_listed == listed_.get())
        t_listed = nullptr;
}

std::optional<QString> NativePath(const Text& path)
{
    return Resolve(path, true);
}

Text OpenedPath(const Text& path)
{
    Text slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const bool relative = !slashed.empty() && slashed.front() != '/';
    const std::optional<QString> native =
        relative ? std::optional<QString>(QDir::cleanPath(ToQString(slashed))) : Resolve(path, false);
    if (!native || IsDrivePath(path))
        return path;
    return ExactText(*native).value_or(path);
}

} // namespace tabulari
