// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A home folder of the test's own for its lifetime, so that a folder picker that starts at home (or at the
// desktop inside it) never reaches the real one.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace tabulari::test {

class TemporaryHome
{
public:
    // With a Desktop folder inside it, or without one.
    explicit TemporaryHome(bool withDesktop)
        : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")),
          hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", dir_.path().toLocal8Bit());
        // The desktop's place is read from the configuration in home, which the test does not write.
        qputenv("XDG_CONFIG_HOME", QDir(dir_.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        if (withDesktop)
            QDir(dir_.path()).mkdir(QStringLiteral("Desktop"));
    }
    ~TemporaryHome()
    {
        qputenv("HOME", oldHome_);
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString Path() const { return dir_.path(); }
    QString Desktop() const { return QDir(dir_.path()).filePath(QStringLiteral("Desktop")); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
    bool hadConfig_;
};

} // namespace tabulari::test
