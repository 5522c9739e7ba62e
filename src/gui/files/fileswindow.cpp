// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/files/fileswindow.h"

#include <utility>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "core/storage/tablefile.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/paths.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/widgets/longwork.h"
#include "platform/cataloguefile.h"
#include "platform/fileoperations.h"
#include "platform/fileplace.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/storedtablefiles.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari {
namespace {

constexpr int kClientWidth = 290;

QPushButton* AddCopyButton(QWidget* parent, const char* caption, int left)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    // The two buttons stand at 32 and 144, each 105 wide, which leaves 7 pixels between them. The
    // top of 168 fits the list's first height and is replaced by FitToList.
    button->setGeometry(left, 168, 105, kButtonHeight);
    button->setAutoDefault(false);
    return button;
}

} // namespace

FilesWindow::FilesWindow()
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::Close);

    listLabel = new QLabel(QString::fromUtf8("Список файлов, подключаемых к этой базе данных:"), this);
    listLabel->move(kMargin, kMargin);
    listLabel->adjustSize();

    fileList = AddItemList(*this, QRect(kMargin, kListTop, 273, 136), kItemHeight, LongItems::Scroll);

    copyButton = AddCopyButton(this, "Скопировать", 32);
    copyAllButton = AddCopyButton(this, "Скопировать все", 144);
    SetClientSize(*this, kClientWidth, 200);

    connect(copyButton, &QPushButton::clicked, this, &FilesWindow::CopySelected);
    connect(copyAllButton, &QPushButton::clicked, this, &FilesWindow::CopyAll);
    connect(fileList, &QListWidget::itemDoubleClicked, this, &FilesWindow::FileDoubleClicked);
}

void FilesWindow::ShowDatabase(const Text& caption, OpenDatabase database)
{
    setWindowTitle(ToQString(caption));
    database_ = std::move(database);
    ShowModal(this);
    database_ = {};
}

void FilesWindow::showEvent(QShowEvent* event)
{
    FillList();
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void FilesWindow::FillList()
{
    fileList->clear();
    files_.clear();
    // The main file is copied from where it lies, which need not be the program folder. Method 1 lists it
    // too: without it the column files are of no use elsewhere.
    AddFile(FileNameOf(database_.tablePath), database_.tablePath);
    for (const ColumnFile& file : TableFilesOf(database_).columns) {
        // A column file named outside the program folder is not the database's to hand out.
        if (!file.outside)
            AddFile(file.name, file.path);
    }
    FitToList();
}

void FilesWindow::AddFile(const Text& name, const Text& source)
{
    // The row in fileList must equal the index in files_, as CopySelectedFile passes the one for
    // the other. An entry with an empty name therefore takes a row too.
    files_.push_back({name, source});
    fileList->addItem(ToQString(name));
}

void FilesWindow::FitToList()
{
    const int entries = fileList->count();
    const int height = MinOf({entries * kItemHeight + 4, screen()->availableGeometry().height() / 2});
    fileList->resize(fileList->width(), height);
    copyButton->move(copyButton->x(), kListTop + height + kMargin);
    copyAllButton->move(copyAllButton->x(), copyButton->y());
    SetClientSize(*this, kClientWidth, copyButton->y() + kButtonHeight + kMargin);
}

void FilesWindow::CopySelected()
{
    CopySelectedFile();
}

// Shared by the button and the double click, so both ask for the folder and copy in the same way.
void FilesWindow::CopySelectedFile()
{
    const QList<QListWidgetItem*> selected = fileList->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = fileList->row(selected.first());
    Text folder;
    if (AskFolder(folder))
        CopyFiles(folder, {index});
}

void FilesWindow::FileDoubleClicked()
{
    CopySelectedFile();
}

void FilesWindow::CopyAll()
{
    Text folder;
    if (!AskFolder(folder))
        return;
    // Holds 0, 1, 2 and so on, in list order, so the main file is copied first.
    std::vector<int> all(files_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    CopyFiles(folder, all);
}

// The folder is cleared first, so an old value cannot pass for a choice. Callers must stop on
// false; any message has been shown by then.
bool FilesWindow::AskFolder(Text& folder)
{
    folder.clear();
    if (!PickFolder("", "", folder))
        return false;
    // "OK" without a selected folder: copying would aim at the root of the file system.
    if (folder.empty()) {
        InfoBox("", FormatText(FromUtf8("Папка не выбрана!%sФайлы не скопированы."), {"\r"}));
        return false;
    }
    return true;
}

// For a copy that was really tried: it counts as copied exactly when it succeeded.
FilesWindow::FileCopy FilesWindow::Copied(Outcome outcome)
{
    // Read before the move, since the outcome may no longer tell its result afterwards.
    const bool done = static_cast<bool>(outcome);
    return {std::move(outcome), done};
}

void FilesWindow::CopyFiles(const Text& folder, const std::vector<int>& indexes)
{
    // The program folder holds the database's own files: each would be copied onto itself.
    if (SamePlace(folder, ProgramFolder())) {
        InfoBox("",
                FormatText(FromUtf8("Папка \"%s\" - это папка программы, в которой хранятся базы данных.%s"
                                    "Файлы не скопированы: выберите другую папку."),
                           {folder, "\r"}));
        return;
    }
    // The catalogue says which files are other databases'; without it no copy may replace anything.
    const CatalogueGuard fromDisk = WriteGuard::FromCatalogueFile(ProgramFolder(), database_.tablePath);
    if (!fromDisk.guard) {
        InfoBox("", FormatText(FromUtf8("Не удалось прочитать каталог \"%s\": %s.%sФайлы не скопированы."),
                               {CataloguePathIn(ProgramFolder()),
                                ProblemText(fromDisk.catalogueRead.Problem()), "\r"}));
        return;
    }
    Text failed;
    Text copied;
    LongWork work(*this, QString::fromUtf8("Копирование файлов..."), true, clock_);
    for (const int index : indexes) {
        const FileCopy copy = CopyListedFile(folder, index, *fromDisk.guard, work.Progress());
        if (work.Stopped()) {
            work.Close();
            TellStoppedCopy(folder, files_[index].name, copied);
            return;
        }
        if (!copy.outcome)
            failed += "\r" + files_[index].name + ": " + ProblemText(copy.outcome.Problem());
        else if (copy.copied)
            copied += "\r" + files_[index].name;
    }
    // The result is told with the progress window gone.
    work.Close();
    if (!failed.empty())
        InfoBox("", FormatText(FromUtf8("Не удалось скопировать в папку \"%s\" файлы:%s"), {folder, failed}));
    else if (!copied.empty())
        InfoBox("", FormatText(FromUtf8("В папку \"%s\" скопированы файлы:%s"), {folder, copied}));
}

// The list of copied files is added only when there is one, so stopping at the first file gives a
// single sentence.
void FilesWindow::TellStoppedCopy(const Text& folder, const Text& stoppedFile, const Text& copied)
{
    Text text = FormatText(FromUtf8("Копирование прервано: файл \"%s\" не скопирован."), {stoppedFile});
    if (!copied.empty())
        text += "\r" + FormatText(FromUtf8("В папку \"%s\" скопированы файлы:%s"), {folder, copied});
    InfoBox("", text);
}

FilesWindow::FileCopy FilesWindow::CopyListedFile(const Text& folder, int index, const WriteGuard& guard,
                                                  const WorkProgress& progress)
{
    if (index < 0 || index >= static_cast<int>(files_.size()))
        return {Outcome::Failed("no such entry", FileProblem::Missing), false};
    const ListedFile& file = files_[index];
    // An entry without a file name names no file: there is nothing to copy.
    if (file.source.empty())
        return {Outcome::Done(), false};
    const Text target = folder + "/" + file.name;
    // A file copied onto itself stays as it is.
    if (SamePlace(file.source, target))
        return {CopyFileBlocks(file.source, target), false};
    if (const WriteCheck check = guard.CheckTarget(target); check.Refused()) {
        InfoBox("", RefusalText(check) + "\r" + FromUtf8("Файл не скопирован."));
        return {Outcome::Done(), false};
    }
    if (ReplacesAnotherFile(target, file.source) &&
        MessageDialog("", ReplaceQuestion(target), FromUtf8("Да"), FromUtf8("Нет"), "",
                      MessageKind::Question) != MessageAnswer::First)
        return {Outcome::Done(), false};
    return Copied(CopyFileBlocks(file.source, target, progress));
}

} // namespace tabulari
