// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/filedialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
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

OneFileDialog::OneFileDialog(QFileDialog::AcceptMode mode)
{
    SetUpFileDialog(*this, mode);
    // Heard after the toolkit's own handlers, which select and judge the names between the quotes.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, &OneFileDialog::TypedNameChanged);
}

QString OneFileDialog::TypedFile() const
{
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr || !name->text().contains(QLatin1Char('"')))
        return {};
    return directory().absoluteFilePath(name->text());
}

void OneFileDialog::TypedNameChanged()
{
    const QString typed = TypedFile();
    if (typed.isEmpty())
        return;
    // The files the toolkit found between the quotes are not the one typed.
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->clearSelection();
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        QPushButton* ok =
            buttons->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        if (ok != nullptr)
            ok->setEnabled(acceptMode() == AcceptSave || QFileInfo::exists(typed));
    }
}

void OneFileDialog::accept()
{
    const QString typed = TypedFile();
    typedChoice_.clear();
    if (typed.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    const QFileInfo file(typed);
    if (file.isDir()) {
        setDirectory(file.absoluteFilePath());
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->clear();
        return;
    }
    if (acceptMode() == AcceptOpen && !file.exists()) {
        // The toolkit's own words, in the translation it has loaded.
        QMessageBox::warning(
            this, windowTitle(),
            QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                .arg(file.fileName()));
        return;
    }
    typedChoice_ = file.absoluteFilePath();
    QDialog::accept();
}

QString OneFileDialog::ChosenFile() const
{
    if (!typedChoice_.isEmpty())
        return typedChoice_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

} // namespace tabulari
