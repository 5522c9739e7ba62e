// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/program.h"

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/nativepath.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

// Checks which folder the program takes for its own and how paths are built from it. A folder set
// by SetProgramFolder holds for the whole process and is what ProgramFolder, ProgramPath,
// RelativeToProgram, ResolveRelative and ResolvePath work from. ChooseProgramFolder and
// ProgramFolderFor are given a folder instead, and answer with the user's data folder when that
// one cannot serve. Those tests point the data folder into a temporary one, so that the user's
// real files stay out of play.
const Text kExecutable = "program_test";

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = FromQString(dir_.path());
    }
    // An empty choice falls back to the executable's folder; without this, one test's choice would
    // carry over into the next.
    void TearDown() override { SetProgramFolder(""); }

    QTemporaryDir dir_;
    Text folder_;
};

TEST_F(ProgramTest, TheChosenFolderIsTheProgramFolder)
{
    // Backslashes turn into slashes and the one at the end is dropped; the short form is the last
    // part alone.
    SetProgramFolder(folder_ + "\\Prog\\");
    EXPECT_EQ(ProgramFolder(), folder_ + "/Prog");
    EXPECT_EQ(ProgramFolder(false), "Prog");
    EXPECT_EQ(ProgramPath(), folder_ + "/Prog/" + kExecutable);
    EXPECT_EQ(ProgramPath(false), kExecutable);

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // A relative choice is resolved when it is set: the current folder is changed back before the
    // question, yet the answer lies under the test's folder. The sub\.. part cancels out although
    // there is no folder named sub.
    SetProgramFolder("sub\\..\\deeper");
    QDir::setCurrent(before);
    EXPECT_EQ(ProgramFolder(), folder_ + "/deeper");
}

TEST_F(ProgramTest, WithoutAChoiceItIsTheExecutablesFolder)
{
    // A real choice comes first, so that the empty one is seen to remove it.
    SetProgramFolder(folder_);
    SetProgramFolder("");
    // On Linux this link leads to the running executable, which gives the expected path without
    // asking the code under test.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    EXPECT_EQ(ProgramFolder(), FromQString(QFileInfo(executable).absolutePath()));
    EXPECT_EQ(ProgramPath(), FromQString(executable));
}

// Points the per-user data folder into the test's folder for its lifetime.
class DataHome
{
public:
    explicit DataHome(const QString& folder) : old_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DataHome()
    {
        // A null array means the variable was not set at all, which is not the same as set to
        // nothing, so it is removed again instead of being set empty.
        if (old_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", old_);
    }
    // A copy would put the old value back a second time, over whatever had been set in between.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    QByteArray old_;
};

TEST_F(ProgramTest, AFolderThatCannotServeGivesWayToTheUsersDataFolder)
{
    const DataHome home(dir_.filePath("data"));
    const Text dataFolder = folder_ + "/data/Tabulari";

    // Folders that Windows-1251 cannot name: the move is told to the user.
    for (const QString& name : {QStringLiteral(u"café"), QStringLiteral(u"日本")}) {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(name));
        const FolderChoice choice = ChooseProgramFolder(dir_.filePath(name));
        EXPECT_EQ(choice.folder, dataFolder) << name.toStdString();
        EXPECT_EQ(choice.move, FolderMove::NameNotHeld) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir_.filePath("data/Tabulari")).isDir());
    // Made for its owner only: the catalogue in it holds every password.
    EXPECT_EQ(QFileInfo(dir_.filePath("data/Tabulari")).permissions() & 0x0077, 0u);
    EXPECT_TRUE(QFileInfo(dir_.filePath("data/Tabulari")).permissions() & QFileDevice::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("data/Tabulari/Tabulari")));
    const FolderChoice own = ChooseProgramFolder(dir_.path());
    EXPECT_EQ(own.folder, folder_);
    EXPECT_EQ(own.move, FolderMove::None);

    const QString readOnly = dir_.filePath("ro");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    const QByteArray where = QFile::encodeName(readOnly);
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", where.constData(), "tmpfs", MS_RDONLY, "size=4k") == 0;
    if (!mounted)
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(readOnly).isWritable())
        GTEST_SKIP() << "no read-only folder could be made (root without mount rights; the installed "
                        "program's test runs it as another user)";
    const FolderChoice installed = ChooseProgramFolder(readOnly);
    EXPECT_EQ(installed.folder, dataFolder);
    EXPECT_EQ(installed.move, FolderMove::NotWritable);
    if (mounted)
        ::umount2(where.constData(), MNT_DETACH);
}

// Earlier versions kept the catalogue in Tabulari/Tabulari of the data folder; it stays found there until
// a catalogue of the folder's own takes its place.
TEST_F(ProgramTest, ACatalogueInTheEarlierDataFolderStaysWhereItIs)
{
    const DataHome home(dir_.filePath("data"));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("data/Tabulari/Tabulari")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral(u"café")));
    const QString cafe = dir_.filePath(QStringLiteral(u"café"));
    EXPECT_EQ(ProgramFolderFor(cafe), folder_ + "/data/Tabulari") << "an empty earlier folder is no reason";
    // The earlier folder counts only once this file is in it.
    ASSERT_TRUE(SaveLines(TextList{"<x>"}, folder_ + "/data/Tabulari/Tabulari/Tabulari.txt"));
    EXPECT_EQ(ProgramFolderFor(cafe), folder_ + "/data/Tabulari/Tabulari");
    // Now both places have a catalogue, and the outer one wins.
    ASSERT_TRUE(SaveLines(TextList{"<y>"}, folder_ + "/data/Tabulari/Tabulari.txt"));
    EXPECT_EQ(ProgramFolderFor(cafe), folder_ + "/data/Tabulari");
}

TEST_F(ProgramTest, PathsRelativeToTheProgram)
{
    SetProgramFolder("/opt/Prog");
    struct Case {
        Text path;
        Text relative;
    };
    // From /opt/Prog, /srv/a.xls needs two steps up to the root and then the way down, hence
    // ../../srv/a.xls. A drive path cannot be reached that way and stays as it is.
    const Case cases[] = {
        {"/opt/Prog/Sub/a.xls", "./Sub/a.xls"},
        {"/opt/Docs/a.xls", "../Docs/a.xls"},
        {"/srv/a.xls", "../../srv/a.xls"},
        {"D:\\a.xls", "D:\\a.xls"},
        {"/opt/Prog/" + kExecutable, "./" + kExecutable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeToProgram(c.path), c.relative) << c.path;
        // Only paths that start at the root are turned back again; the drive path was never made
        // relative.
        if (c.path[0] == '/') {
            EXPECT_EQ(ResolveRelative(c.relative), c.path) << c.relative;
        }
    }
    EXPECT_EQ(NativePath(ResolveRelative("..\\Docs\\a.xls")), QStringLiteral("/opt/Docs/a.xls"));
}

TEST_F(ProgramTest, ResolvePathOfSoundFiles)
{
    SetProgramFolder(folder_);
    EXPECT_EQ(ResolvePath(""), "");
    EXPECT_EQ(ResolvePath(".\\ding.wav"), folder_ + "/ding.wav");
    // A leading backslash starts at the program folder, while a leading slash, as in the last path
    // below, is returned unchanged.
    EXPECT_EQ(NativePath(ResolvePath("\\Media\\ding.wav")), dir_.filePath("Media/ding.wav"));
    // Drive letters name nothing here, so a drive path is never found and comes back as it was.
    for (const Text& path : {Text("C:\\WINDOWS\\Media\\ding.wav"), Text("?:\\WINDOWS\\Media\\ding.wav"),
                             Text(":\\WINDOWS\\Media\\ding.wav"), Text("/usr/share/sounds/x.wav")})
        EXPECT_EQ(ResolvePath(path), path);
}

} // namespace
} // namespace tabulari
