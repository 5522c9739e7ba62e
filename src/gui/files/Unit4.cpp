/*
 * Shows a modal list of the files that belong to a database and copies the selected one, or all of
 * them, to a folder the user picks. Each showing refills the list and files_ together, so a list
 * row is also the index into files_. The buttons and a double click end in CopyFiles, which hands
 * each index to CopyListedFile and gathers the failures into one message. Before a file is
 * written, its target passes the write guard and, if another file would be replaced, a question to
 * the user.
 */
#include "gui/files/Unit4.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "core/text/cp1251.h"
#include "core/storage/tablefile.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"
#include "gui/support/dialogparts.h"
#include "gui/support/dialogs.h"
#include "gui/support/problemtext.h"
#include "platform/files.h"
#include "core/text/format.h"
#include "core/text/paths.h"
#include "platform/program.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kItemHeight = 13;
constexpr int kListTop = 24;
constexpr int kClientWidth = 290;
constexpr int kGap = 8;

QPushButton* AddCopyButton(QWidget* parent, const char* caption, int left)
{
    // Top 168 is only the starting place, 24 + 136 + 8 below the list's first height; FitToList
    // moves the buttons at each showing. Without auto-default, Enter does not start a copy.
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setGeometry(left, 168, 105, kButtonHeight);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm4::TForm4(const OpenDatabase& database) : database_(database)
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::Close);

    Label1 = new QLabel(QString::fromUtf8("Список файлов, подключаемых к этой базе данных:"), this);
    Label1->move(kGap, kGap);
    Label1->adjustSize();

    ListBox1 = AddItemList(*this, QRect(kGap, kListTop, 273, 136), kItemHeight, LongItems::Scroll);

    Button1 = AddCopyButton(this, "Скопировать", 32);
    Button2 = AddCopyButton(this, "Скопировать все", 144);
    SetClientSize(*this, kClientWidth, 200);

    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm4::ListBox1DblClick);
}

void TForm4::ShowDatabase(const Text& caption)
{
    setWindowTitle(ToQString(caption));
    ShowModal(this);
}

void TForm4::showEvent(QShowEvent* event)
{
    // Filled before centring, because FitToList changes the window's height.
    FormShow();
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void TForm4::FormShow()
{
    ListBox1->clear();
    files_.clear();
    // The main file is copied from where it lies, which need not be the program folder. Method 1 lists it
    // too: without it the column files are of no use elsewhere.
    AddFile(FileNameOf(database_.TablePath), database_.TablePath);
    // The names come from the table's own lines, so they are read anew at each showing.
    if (KeepsColumnFiles(database_.Method)) {
        for (const Text& name : ColumnFileNames(database_.TableLines)) {
            // A column file named outside the program folder is not the database's to hand out.
            if (ColumnFileStaysHome(name))
                AddFile(name, name.empty() ? Text() : ColumnFilePath(name));
        }
    }
    FitToList();
}

void TForm4::AddFile(const Text& name, const Text& source)
{
    // Both lists grow together, even for an entry with an empty name: skipping one of them would
    // shift the rows against files_ and copy the wrong file.
    files_.push_back({name, source});
    ListBox1->addItem(ToQString(name));
}

void TForm4::FitToList()
{
    const int entries = ListBox1->count();
    // Five entries take 5 * 13 + 4 = 69 pixels, which puts the buttons at 24 + 69 + 8 = 101. A
    // long list stops at half the usable screen height and scrolls.
    const int height = MinOf({entries * kItemHeight + 4, screen()->availableGeometry().height() / 2});
    ListBox1->resize(ListBox1->width(), height);
    Button1->move(Button1->x(), kListTop + height + kGap);
    Button2->move(Button2->x(), Button1->y());
    SetClientSize(*this, kClientWidth, Button1->y() + kButtonHeight + kGap);
}

void TForm4::Button1Click()
{
    CopySelectedFile();
}

void TForm4::CopySelectedFile()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // Without a selection the user is not even asked for a folder.
    if (selected.isEmpty())
        return;
    const int index = ListBox1->row(selected.first());
    Text folder;
    if (AskFolder(folder))
        CopyFiles(folder, {index});
}

void TForm4::ListBox1DblClick()
{
    CopySelectedFile();
}

void TForm4::Button2Click()
{
    Text folder;
    if (!AskFolder(folder))
        return;
    std::vector<int> all(files_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    CopyFiles(folder, all);
}

// False means that nothing may be copied: silently after a cancelled choice, with a message after
// an empty one.
bool TForm4::AskFolder(Text& folder)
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

void TForm4::CopyFiles(const Text& folder, const std::vector<int>& indexes)
{
    Text failed;
    for (const int index : indexes) {
        // Each failure adds its own line and the loop goes on, so one bad file does not hold back
        // the rest.
        if (const Outcome copied = CopyListedFile(folder, index); !copied)
            failed += "\r" + files_[index].name + ": " + ProblemText(copied.Problem());
    }
    if (!failed.empty())
        InfoBox("", FormatText(FromUtf8("Не удалось скопировать в папку \"%s\" файлы:%s"), {folder, failed}));
}

Outcome TForm4::CopyListedFile(const Text& folder, int index)
{
    if (index < 0 || index >= static_cast<int>(files_.size()))
        return Outcome::Failed("no such entry", FileProblem::Missing);
    const ListedFile& file = files_[index];
    // An entry without a file name names no file: there is nothing to copy.
    if (file.source.empty())
        return Outcome::Done();
    const Text target = folder + "/" + file.name;
    // A file copied onto itself stays as it is.
    if (SamePlace(file.source, target))
        return CopyFileBlocks(file.source, target);
    // Built afresh for each file, after the cases that need no check.
    const WriteGuard guard = WriteGuard::FromCatalogueFile(ProgramFolder(), database_.TablePath);
    // A true check is a refusal. The user is told here, so Done is returned to keep the file out
    // of the list of failures.
    if (const WriteCheck check = guard.CheckTarget(target)) {
        InfoBox("", RefusalText(check) + "\r" + FromUtf8("Файл не скопирован."));
        return Outcome::Done();
    }
    // Asked after the guard, so that no question is put about a refused target. Any answer but the
    // first button leaves the file there alone and counts as done.
    if (ReplacesAnotherFile(target, file.source) &&
        MessageDialog("", ReplaceQuestion(target), FromUtf8("Да"), FromUtf8("Нет"), "", kQuestionKind) != kFirstButton)
        return Outcome::Done();
    return CopyFileBlocks(file.source, target);
}

} // namespace tabulari
