// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/folderpicker.h"

#include <optional>

#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

#include "core/text/cp1251.h"
#include "core/text/paths.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/messages.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// Qt leaves the frame to the window manager, so the window's outer size is the widget's own size.
constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 500;

QString DefaultPrompt(unsigned char objectTypes)
{
    if (objectTypes == TreeFolders) {
        return QStringLiteral("Выберите папку");
    }
    if (objectTypes == (TreeFolders | TreeFiles | TreeHidden)) {
        return QStringLiteral("Выберите файл");
    }
    return {};
}

QDir::Filters TreeFilters(unsigned char objectTypes)
{
    QDir::Filters filters = QDir::NoDotAndDotDot;
    if (objectTypes & TreeFolders) {
        filters |= QDir::AllDirs;
    }
    if (objectTypes & TreeFiles) {
        filters |= QDir::Files;
    }
    if (objectTypes & TreeHidden) {
        filters |= QDir::Hidden | QDir::System;
    }
    return filters;
}

// The folders opened at start when no root is given: home, and the desktop where there is one, which is then
// the one selected.
QStringList StartFolders()
{
    QStringList folders = {QDir::homePath()};
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists() && desktop != folders.front())
        folders << desktop;
    return folders;
}

class PickerWindow : public QDialog
{
public:
    PickerWindow(const Text& caption, const Text& text, unsigned char objectTypes, const Text& folder);
    // The selected item's path, or empty when nothing is selected.
    QString SelectedPath() const;

protected:
    // Esc is bound to no button: the window stays.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpTree(unsigned char objectTypes, const Text& folder, const QRect& geometry);
    // Opens each folder and its parents in the tree; the last one is selected.
    void OpenAtStart(const QStringList& folders);
    void AcceptIfChosen();

    QFileSystemModel* model_;
    QTreeView* tree_;
};

PickerWindow::PickerWindow(const Text& caption, const Text& text, unsigned char objectTypes,
                           const Text& folder)
    : model_(new QFileSystemModel(this)), tree_(new QTreeView(this))
{
    SetUpDialog(*this, caption.empty() ? FromUtf8("Дерево папок или файлов") : caption);
    const QString prompt = text.empty() ? DefaultPrompt(objectTypes) : WindowText(text);
    QLabel* label = AddWrappedLabel(*this, prompt, 10, 10, kWindowWidth - 25);
    label->setObjectName(QStringLiteral("prompt"));
    const int height = kWindowHeight + label->height();

    SetUpTree(objectTypes, folder,
              QRect(10, label->height() + 20, kWindowWidth - 25, height - label->height() - 65));

    QPushButton* ok = AddButton(*this, QStringLiteral("OK"), kWindowWidth - 180, height - 35);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = AddButton(*this, QStringLiteral("Отмена"), RightOf(*ok) + 15, height - 35);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &PickerWindow::AcceptIfChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    SetClientSize(*this, kWindowWidth, height);
    CentreOnScreen(*this);
}

// A tree of the kinds asked for, under the root; the name column alone, as a shell tree shows it. Without
// a root the tree shows the whole file system, with home (and the desktop) opened and selected.
void PickerWindow::SetUpTree(unsigned char objectTypes, const Text& folder, const QRect& geometry)
{
    model_->setFilter(TreeFilters(objectTypes));
    const std::optional<QString> root = folder.empty() ? std::nullopt : NativePath(folder);
    model_->setRootPath(root.value_or(QDir::rootPath()));
    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setModel(model_);
    if (root)
        tree_->setRootIndex(model_->index(*root));
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) {
        tree_->hideColumn(column);
    }
    tree_->setGeometry(geometry);
    if (!root)
        OpenAtStart(StartFolders());
}

void PickerWindow::OpenAtStart(const QStringList& folders)
{
    for (const QString& folder : folders) {
        for (QModelIndex index = model_->index(folder); index.isValid(); index = index.parent())
            tree_->expand(index);
        tree_->setCurrentIndex(model_->index(folder));
    }
    tree_->scrollTo(tree_->currentIndex());
}

QString PickerWindow::SelectedPath() const
{
    const QModelIndexList rows = tree_->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : model_->filePath(rows.first());
}

void PickerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PickerWindow::AcceptIfChosen()
{
    // A path the code page cannot hold would be stored wrongly; the user picks another folder.
    if (!ExactText(SelectedPath())) {
        InfoBox(Text(), FromUtf8("Путь к этой папке содержит знаки, которых нет в кодировке Windows-1251.\r"
                                 "Выберите другую папку."));
        return;
    }
    accept();
}

bool pickerOpen = false;

} // namespace

bool PickFromTree(const Text& caption, const Text& text, unsigned char objectTypes, Text& folder, Text& path)
{
    if (pickerOpen) {
        return false;
    }
    pickerOpen = true;
    PickerWindow window(caption, text, objectTypes, folder);
    const bool accepted = window.exec() == QDialog::Accepted;
    pickerOpen = false;
    folder.clear();
    path.clear();
    if (accepted) {
        path = ExactText(window.SelectedPath()).value_or(Text());
        folder = FolderOf(path, true);
    }
    return accepted;
}

bool PickFolderWindow(const Text& caption, const Text& text, Text& folder)
{
    Text path;
    const bool accepted = PickFromTree(caption, text, TreeFolders, folder, path);
    folder = path;
    return accepted;
}

} // namespace tabulari
