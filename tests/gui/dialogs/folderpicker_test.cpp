// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/folderpicker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "core/text/cp1251.h"
#include "platform/qtext.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"
#include "testing/temporaryhome.h"

namespace tabulari {
namespace {

// Runs the real folder picker over a temporary folder and works its widgets from inside the modal
// loop. Pick queues a callback, starts the picker and returns its outcome; the callback receives
// the window's parts in a Picker and has to close the window, or the call would not return. The
// root goes in through folder, and the result comes back in folder and path. What a test wants to
// know about the window is copied out during the callback, and the outcome is checked afterwards.
struct Picker {
    QWidget* window;
    QLabel* prompt;
    QTreeView* tree;
    QFileSystemModel* model;
    QPushButton* ok;
    QPushButton* cancel;
};

// Finds the widgets by object name, so the names "prompt", "tree", "ok" and "cancel" in the picker
// are part of what these tests rely on. A widget that is not found gives a null pointer, and
// without a tree the model is null too.
Picker PartsOf(QWidget* window)
{
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("tree"));
    return {window,
            window->findChild<QLabel*>(QStringLiteral("prompt")),
            tree,
            tree != nullptr ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr,
            window->findChild<QPushButton*>(QStringLiteral("ok")),
            window->findChild<QPushButton*>(QStringLiteral("cancel"))};
}

class FolderPickerTest : public ::testing::Test
{
protected:
    // Two folders and one file, so a tree of folders has 2 rows and one with files has 3.
    FolderPickerTest()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        QDir(dir.path()).mkdir(QStringLiteral("Docs"));
        QFile file(dir.filePath(QStringLiteral("a.txt")));
        file.open(QIODevice::WriteOnly);
    }

    // Opens the picker over the test folder, lets `drive` work on it and returns the outcome.
    bool Pick(unsigned char objectTypes, std::function<void(const Picker&)> drive, const Text& caption = {},
              const Text& text = {})
    {
        // Has to be queued first, because PickFromTree blocks until the callback has closed the
        // window.
        test::WhenModal([drive](QWidget* window) { drive(PartsOf(window)); });
        folder = Root();
        // A leftover value, so that an empty path afterwards can only have been written by the
        // picker.
        path = "stale";
        return PickFromTree(caption, text, objectTypes, folder, path);
    }

    Text Root() const { return FromQString(dir.path()); }

    // The tree shows the file system model directly, with no proxy between, so the model's index
    // can be used as it is.
    static void Select(const Picker& picker, const QString& fullPath)
    {
        picker.tree->setCurrentIndex(picker.model->index(fullPath));
    }

    QTemporaryDir dir;
    // Answers nothing: the picker itself must not ask it; its messages are recorded.
    test::ScriptedResponder responder;
    // Goes in as the root of the tree and comes out as the folder that holds the chosen item.
    Text folder;
    Text path;
};

TEST_F(FolderPickerTest, LaysOutTheWindowWithItsDefaultTexts)
{
    QString caption;
    QString prompt;
    QRect window;
    QRect label;
    QRect tree;
    QRect ok;
    QRect cancel;
    // The geometry is copied while the window is open; the widgets are not touched after Pick
    // returns.
    EXPECT_FALSE(Pick(TreeFolders, [&](const Picker& p) {
        caption = p.window->windowTitle();
        prompt = p.prompt->text();
        window = p.window->geometry();
        label = p.prompt->geometry();
        tree = p.tree->geometry();
        ok = p.ok->geometry();
        cancel = p.cancel->geometry();
        p.cancel->click();
    }));
    EXPECT_EQ(caption, QStringLiteral("Дерево папок или файлов"));
    EXPECT_EQ(prompt, QStringLiteral("Выберите папку"));
    // The sums below would also hold for a label with no height, so one that was never laid out is
    // ruled out first.
    ASSERT_GT(label.height(), 0);
    EXPECT_EQ(label.topLeft(), QPoint(10, 10));
    // The height is 500 plus that of the label. With a label 15 high the window is 515, the tree
    // runs from 35 to 470 and the buttons from 480 to 505, which leaves 10 above and below them.
    EXPECT_EQ(window.size(), QSize(350, 500 + label.height()));
    EXPECT_EQ(tree, QRect(10, label.height() + 20, 325, 435));
    EXPECT_EQ(ok, QRect(170, window.height() - 35, 75, 25));
    EXPECT_EQ(cancel, QRect(260, window.height() - 35, 75, 25));
}

TEST_F(FolderPickerTest, LongPromptMakesTheWindowTallerAndKeepsTheTreeHeight)
{
    const Text words = FromUtf8("Выберите папку, в которую нужно скопировать все файлы базы данных, "
                                "и нажмите кнопку OK внизу этого окна.");
    int labelHeight = 0;
    int oneLine = 0;
    QSize window;
    QRect tree;
    Pick(
        TreeFolders,
        [&](const Picker& p) {
            labelHeight = p.prompt->height();
            oneLine = p.prompt->fontMetrics().height();
            window = p.window->size();
            tree = p.tree->geometry();
            p.cancel->click();
        },
        {}, words);
    // Taller than one line of its own font, so the prompt really has wrapped.
    EXPECT_GT(labelHeight, oneLine);
    EXPECT_EQ(window.height(), 500 + labelHeight);
    // The extra lines push the tree down by their height and do not shrink it.
    EXPECT_EQ(tree, QRect(10, labelHeight + 20, 325, 435));
}

TEST_F(FolderPickerTest, PromptAndCaptionDefaults)
{
    struct Case {
        unsigned char objectTypes;
        QString prompt;
    };
    // The default prompt depends on the exact set of flags. Folders alone and all three flags have
    // a text; folders with files but without hidden ones, and files alone, have none.
    const Case cases[] = {
        {TreeFolders, QStringLiteral("Выберите папку")},
        {TreeFolders | TreeFiles | TreeHidden, QStringLiteral("Выберите файл")},
        {TreeFolders | TreeFiles, QString()},
        {TreeFiles, QString()},
    };
    for (const Case& c : cases) {
        // Tells an empty prompt apart from a callback that never ran.
        QString prompt = QStringLiteral("unset");
        Pick(c.objectTypes, [&](const Picker& p) {
            prompt = p.prompt->text();
            p.cancel->click();
        });
        // Cast to int, because an unsigned char would be printed as a character.
        EXPECT_EQ(prompt, c.prompt) << int(c.objectTypes);
    }
    QString caption;
    QString prompt;
    Pick(
        TreeFolders,
        [&](const Picker& p) {
            caption = p.window->windowTitle();
            prompt = p.prompt->text();
            p.cancel->click();
        },
        FromUtf8("Куда копировать"), FromUtf8("Папка для копий"));
    EXPECT_EQ(caption, QStringLiteral("Куда копировать"));
    EXPECT_EQ(prompt, QStringLiteral("Папка для копий"));
}

TEST_F(FolderPickerTest, TreeListsTheKindsAskedFor)
{
    const auto rowsShown = [this](unsigned char objectTypes) {
        int rows = -1;
        Pick(objectTypes, [&](const Picker& p) {
            const QModelIndex root = p.tree->rootIndex();
            (void)QTest::qWaitFor([&] { return p.model->rowCount(root) >= 2; });
            // QFileSystemModel reads folders in the background, so rows arrive late. After the
            // first two, this pause gives a third one time to appear, whether it is wanted or
            // would be a mistake.
            QTest::qWait(50);
            rows = p.model->rowCount(root);
            p.cancel->click();
        });
        return rows;
    };
    EXPECT_EQ(rowsShown(TreeFolders), 2);
    EXPECT_EQ(rowsShown(TreeFolders | TreeFiles), 3);
}

TEST_F(FolderPickerTest, OkWithoutSelectionGivesEmptyPathAndFolder)
{
    // OK with nothing selected still returns true, so the result alone does not mean that
    // something was chosen.
    EXPECT_TRUE(Pick(TreeFolders, [](const Picker& p) { p.ok->click(); }));
    EXPECT_EQ(path, "");
    EXPECT_EQ(folder, "");
}

TEST_F(FolderPickerTest, CancelAndCloseBoxEmptyBoth)
{
    // Both ways select Data first, so the empty results show that a selection is dropped and not
    // handed over.
    const std::function<void(const Picker&)> ways[] = {
        [this](const Picker& p) {
            Select(p, dir.filePath(QStringLiteral("Data")));
            p.cancel->click();
        },
        [this](const Picker& p) {
            Select(p, dir.filePath(QStringLiteral("Data")));
            p.window->close();
        },
    };
    for (const auto& way : ways) {
        EXPECT_FALSE(Pick(TreeFolders, way));
        EXPECT_EQ(path, "");
        EXPECT_EQ(folder, "");
    }
}

TEST_F(FolderPickerTest, OkGivesTheSelectedPathAndItsFolder)
{
    EXPECT_TRUE(Pick(TreeFolders, [this](const Picker& p) {
        Select(p, dir.filePath(QStringLiteral("Data")));
        p.ok->click();
    }));
    EXPECT_EQ(path, Root() + "/Data");
    EXPECT_EQ(folder, Root());
}

TEST_F(FolderPickerTest, EnterPressesOkAndEscapeDoesNothing)
{
    bool openAfterEscape = false;
    EXPECT_TRUE(Pick(TreeFolders, [&](const Picker& p) {
        Select(p, dir.filePath(QStringLiteral("Docs")));
        QTest::keyClick(p.tree, Qt::Key_Escape);
        // Lets pending events run, so that a close set off by Escape would have happened before
        // the window is looked at.
        QTest::qWait(20);
        openAfterEscape = p.window->isVisible();
        // Sent to the tree and not to the button: Enter has to work while the tree has the focus.
        QTest::keyClick(p.tree, Qt::Key_Return);
    }));
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(path, Root() + "/Docs");
}

TEST_F(FolderPickerTest, SecondPickerWhileOneIsOpenReturnsAtOnce)
{
    bool second = true;
    Text innerFolder = "keep";
    Text innerPath = "this";
    Pick(TreeFolders, [&](const Picker& p) {
        // Called while the outer picker is still open. It returns false before writing to either
        // output, so both keep their texts.
        second = PickFromTree({}, {}, TreeFolders, innerFolder, innerPath);
        p.cancel->click();
    });
    EXPECT_FALSE(second);
    EXPECT_EQ(innerFolder, "keep");
    EXPECT_EQ(innerPath, "this");

    Text folderOnly = "keep";
    Pick(TreeFolders, [&](const Picker& p) {
        second = PickFolderWindow({}, {}, folderOnly);
        p.cancel->click();
    });
    EXPECT_FALSE(second);
    // Unlike PickFromTree, this function empties its folder even when it is turned away.
    EXPECT_EQ(folderOnly, "");
}

TEST_F(FolderPickerTest, PickFolderWindowGivesTheChosenFolder)
{
    test::WhenModal([this](QWidget* window) {
        const Picker p = PartsOf(window);
        Select(p, dir.filePath(QStringLiteral("Data")));
        p.ok->click();
    });
    Text chosen = Root();
    EXPECT_TRUE(PickFolderWindow({}, {}, chosen));
    // The one argument carries the root in and the chosen folder itself out, not the parent that
    // PickFromTree puts in its folder.
    EXPECT_EQ(chosen, Root() + "/Data");

    // This round starts from the folder chosen above, so the empty text at the end comes from the
    // cancel.
    test::WhenModal([](QWidget* window) { PartsOf(window).cancel->click(); });
    EXPECT_FALSE(PickFolderWindow({}, {}, chosen));
    EXPECT_EQ(chosen, "");
}

// Without a root the whole file system shows, home (and the desktop) opened, the desktop or else home
// selected; "OK" at once gives that folder.
TEST_F(FolderPickerTest, EmptyRootShowsTheWholeFileSystemOpenedAtHomeAndTheDesktop)
{
    for (const bool withDesktop : {true, false}) {
        // Must stay alive while the picker is open, since the picker looks up home and desktop
        // when it starts.
        const test::TemporaryHome home(withDesktop);
        const QString start = withDesktop ? home.Desktop() : home.Path();
        bool wholeSystem = false;
        bool homeOpened = false;
        bool ancestorsOpened = true;
        QString selected;
        test::WhenModal([&](QWidget* window) {
            const Picker p = PartsOf(window);
            // An empty path means that the tree starts above the file system root, which then has
            // to be a direct child of the tree's root.
            wholeSystem = p.model->filePath(p.tree->rootIndex()).isEmpty() &&
                          p.model->index(QDir::rootPath()).isValid() &&
                          p.model->index(QDir::rootPath()).parent() == p.tree->rootIndex();
            const QModelIndex homeIndex = p.model->index(home.Path());
            homeOpened = p.tree->isExpanded(homeIndex);
            // An opened folder can be seen only if the folders above it are open too, so the walk
            // goes up until no parent is left.
            for (QModelIndex index = homeIndex.parent(); index.isValid(); index = index.parent())
                ancestorsOpened = ancestorsOpened && p.tree->isExpanded(index);
            selected = p.model->filePath(p.tree->currentIndex());
            p.ok->click();
        });
        Text chosen;
        EXPECT_TRUE(PickFolderWindow({}, {}, chosen));
        EXPECT_TRUE(wholeSystem) << withDesktop;
        EXPECT_TRUE(homeOpened) << withDesktop;
        EXPECT_TRUE(ancestorsOpened) << withDesktop;
        EXPECT_EQ(selected, start);
        EXPECT_EQ(chosen, FromQString(start));
    }
}

TEST_F(FolderPickerTest, FolderOutsideTheCodePageIsRefusedAndThePickerStays)
{
    const QString foreign = dir.filePath(QStringLiteral("日本"));
    ASSERT_TRUE(QDir().mkdir(foreign));
    bool stillOpen = false;
    // The first OK is refused and its message goes to the responder, so the click returns with the
    // window still open. The second selection then ends the same picker normally.
    EXPECT_TRUE(Pick(TreeFolders, [&](const Picker& p) {
        Select(p, foreign);
        p.ok->click();
        stillOpen = p.window->isVisible();
        Select(p, dir.filePath(QStringLiteral("Data")));
        p.ok->click();
    }));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(responder.infos.size(), 1u);
    // Only the code page number is looked for, so the wording of the message may change.
    EXPECT_NE(responder.infos[0].text.find("1251"), Text::npos);
    EXPECT_EQ(path, Root() + "/Data");
}

TEST(PickFolderTest, WithoutResponderShowsThePickerWindow)
{
    // This test does without the fixture because the fixture installs a responder. One left over
    // from elsewhere would defeat the purpose, so that is ruled out first.
    ASSERT_EQ(CurrentDialogResponder(), nullptr);
    QString prompt;
    test::WhenModal([&prompt](QWidget* window) {
        const Picker p = PartsOf(window);
        prompt = p.prompt->text();
        p.cancel->click();
    });
    Text folder = "/";
    EXPECT_FALSE(PickFolder({}, {}, folder));
    EXPECT_EQ(prompt, QStringLiteral("Выберите папку"));
    EXPECT_EQ(folder, "");
}

} // namespace
} // namespace tabulari
