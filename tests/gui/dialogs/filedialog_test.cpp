// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/filedialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tabulari {
namespace {

// The tests run in the C locale, where the toolkit writes "2.93 KiB" and "5 Dec 2026 09:30:00".
TEST(FileDialog, TheListWritesSizesAndTimesTheRussianWay)
{
    // As the program's start sets it.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir dir;
    // The time is set after the flush, because data still waiting in the buffer would be written
    // later and move the modification time again.
    const auto make = [&](const char* name, qint64 size) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        file.flush();
        EXPECT_TRUE(
            file.setFileTime(QDateTime(QDate(2026, 12, 5), QTime(9, 30)), QFileDevice::FileModificationTime));
        return file.fileName();
    };
    // Sizes are divided by 1024: 5000000 / 1024 / 1024 is about 4.77 and 3000 / 1024 about 2.93,
    // both shown with a decimal comma.
    const QString big = make("big.txt", 5000000);
    const QString small = make("small.txt", 3000);
    // Russian plurals depend on the last digits: 22 takes "байта", but 12, being one of the teens,
    // takes "байт".
    const QString few = make("few.txt", 22);
    const QString many = make("many.txt", 12);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFileSystemModel files;
    files.setRootPath(dir.path());
    RussianFileList list;
    list.setSourceModel(&files);
    // Goes from the path to the source index, through the proxy and across to the column, so it
    // gives the text a view would show. Column 0 is the name, 1 the size, 2 the type and 3 the
    // time.
    const auto shown = [&](const QString& path, int column) {
        return list.mapFromSource(files.index(path)).siblingAtColumn(column).data().toString();
    };
    EXPECT_EQ(shown(small, 1), QStringLiteral("2,93 кБ"));
    EXPECT_EQ(shown(big, 1), QStringLiteral("4,77 МБ"));
    EXPECT_EQ(shown(few, 1), QStringLiteral("22 байта"));
    EXPECT_EQ(shown(many, 1), QStringLiteral("12 байт"));
    EXPECT_EQ(shown(small, 3), QStringLiteral("05.12.2026 09:30"));
    // What the list does not write anew is the toolkit's, in the default locale the program sets.
    EXPECT_EQ(shown(small, 2), QStringLiteral("Текстовый документ"));
    EXPECT_EQ(shown(small, 0), QStringLiteral("small.txt"));
    const QString folder = dir.filePath(QStringLiteral("sub"));
    // A folder has no byte count to rewrite, so the source model's own text must pass through
    // unchanged.
    EXPECT_EQ(shown(folder, 1), files.index(folder).siblingAtColumn(1).data().toString());
}

TEST(FileDialog, OpenAndSaveUseTheRussianListAndLeaveReplacingToTheProgram)
{
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog;
        SetUpFileDialog(dialog, mode);
        // Without this proxy the dialog would show the toolkit's own sizes and times.
        EXPECT_NE(dynamic_cast<RussianFileList*>(dialog.proxyModel()), nullptr);
        EXPECT_EQ(dialog.acceptMode(), mode);
        // Qt's overwrite question is switched off for saving only; opening never replaces a file.
        EXPECT_EQ(dialog.testOption(QFileDialog::DontConfirmOverwrite), mode == QFileDialog::AcceptSave);
        // Opening needs a file that exists, while saving must also take a name that does not exist
        // yet.
        EXPECT_EQ(dialog.fileMode(),
                  mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
}

} // namespace
} // namespace tabulari
