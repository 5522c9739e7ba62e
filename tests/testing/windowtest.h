// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fresh program folder and program-wide state for each window test, with the dialogs scripted.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/text/cp1251.h"
#include "gui/catalogue/programwindows.h"
#include "gui/support/programstate.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "testing/scriptedresponder.h"
#include "testing/utf8text.h"

namespace tabulari {

class WindowTest : public ::testing::Test
{
protected:
    WindowTest()
    {
        folder = FromQString(dir.path());
        SetProgramFolder(folder);
    }
    ~WindowTest() override
    {
        // The windows go while the program folder is still set; left to member destruction, they
        // would outlive it.
        forms.reset();
        SetProgramFolder("");
    }

    // Creates the five windows, as the program does at start.
    CatalogueWindow& Start()
    {
        forms = std::make_unique<ProgramWindows>(program);
        return forms->catalogueWindow;
    }

    Text PathOf(const Text& name) const { return folder + "/" + name; }
    QString NativeOf(const Text& name) const { return ToQString(PathOf(name)); }

    std::string Bytes(const Text& name) const
    {
        QFile file(NativeOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll().toStdString();
    }
    void Write(const Text& name, const std::string& bytes) const
    {
        QFile file(NativeOf(name));
        // A failed open returns from Write only; the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    bool Exists(const Text& name) const { return QFile::exists(NativeOf(name)); }
    QStringList FilesInFolder() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    Text folder;
    test::ScriptedResponder responder;
    ProgramState program;
    std::unique_ptr<ProgramWindows> forms;
};

} // namespace tabulari
