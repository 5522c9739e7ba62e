// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/filedialog.h"

#include <algorithm>

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

namespace tabulari {
namespace {

// The columns of the toolkit's file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kChangedColumn = 3;

// "12 байт", "2 байта": the toolkit's translation has "байты" for every number.
QString Bytes(const QLocale& russian, qint64 size)
{
    const qint64 lastTwo = size % 100;
    const bool few = size % 10 >= 2 && size % 10 <= 4 && (lastTwo < 12 || lastTwo > 14);
    return russian.toString(size) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}

// Wide enough for the Russian column names and dates beside the files' names, as the screen allows.
constexpr int kDialogWidth = 820;

} // namespace

QVariant RussianFileList::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const bool written =
        role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kChangedColumn);
    if (files == nullptr || !written)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo file = files->fileInfo(mapToSource(index));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (index.column() == kChangedColumn)
        return russian.toString(file.lastModified(), QLocale::ShortFormat);
    // A folder has no size; the traditional units are the ones Russian has names for.
    if (file.isDir())
        return QIdentityProxyModel::data(index, role);
    if (file.size() < 1024)
        return Bytes(russian, file.size());
    return russian.formattedDataSize(file.size(), 2, QLocale::DataSizeTraditionalFormat);
}

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode)
{
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
    dialog.setProxyModel(new RussianFileList(&dialog));
    // The toolkit's widths were made for the English words; the Russian ones and their dates were cut.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (const int column : {kSizeColumn, kTypeColumn, kChangedColumn})
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (const QScreen* screen = dialog.screen())
        dialog.resize(std::min(kDialogWidth, screen->availableGeometry().width()), dialog.height());
}

} // namespace tabulari
