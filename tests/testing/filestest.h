// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixture the tests of the file code share: a temporary program folder and raw access to its files.
#pragma once

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/text/textlist.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {

inline constexpr qint64 kBlock = 61440;

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = FromQString(dir_.path());
        SetProgramFolder(folder_);
    }
    void TearDown() override
    {
        SetBlockWriter(nullptr);
        SetProgramFolder("");
    }

    Text In(const Text& name) const { return folder_ + "/" + name; }
    QString Native(const QString& name) const { return dir_.filePath(name); }
    QStringList Entries(const QString& sub = QString()) const
    {
        return QDir(dir_.filePath(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void WriteRaw(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray ReadRaw(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir_;
    Text folder_;
};

// Lines that add up to about `bytes` bytes of text.
inline TextList LinesOf(std::size_t bytes)
{
    TextList lines;
    for (std::size_t size = 0; size < bytes; size += 66)
        lines.push_back(Text(64, static_cast<char>('a' + lines.size() % 26)));
    return lines;
}

// A block writer that fails every second block.
inline qint64 FailSecondBlock(QIODevice& device, const char* data, qint64 size)
{
    static int calls = 0;
    return ++calls % 2 == 0 ? -1 : device.write(data, size);
}

} // namespace tabulari
