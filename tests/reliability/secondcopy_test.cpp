// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole program on a virtual X display: a second copy over the same program folder tells the user
// and ends, leaving the first copy and the catalogue alone; after the first copy is killed with SIGKILL,
// its lock left behind, the next copy starts as usual and takes the lock over; a table's write that a
// crash cut short is finished at start.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QByteArray kCatalogue =
    "<\xC1\xE0\xE7\xE0_\xE4\xE0\xED\xED\xFB\xF5 \xF4\xE0\xE9\xEB=\"\xD1\xEA\xEB\xE0\xE4\" "
    "PIN=\"\" \xF1\xEF\xEE\xF1\xEE\xE1=\"1\" \xF1\xEE\xF0\xF2=\"0\">\r\n";

QByteArray ReadRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SecondCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(folder_.isValid());
        // The program's folder is the folder of its executable: a copy of it makes this test's own.
        program_ = folder_.filePath("tabulari");
        ASSERT_TRUE(QFile::copy(TABULARI_PROGRAM, program_));
        QFile(program_).setPermissions(QFile::permissions(TABULARI_PROGRAM));
        QFile catalogue(folder_.filePath("Tabulari.txt"));
        ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
        catalogue.write(kCatalogue);
        catalogue.close();
        StartDisplay();
    }

    void TearDown() override
    {
        for (QProcess* copy : copies_) {
            copy->kill();
            copy->waitForFinished(5000);
            delete copy;
        }
        if (display_.state() != QProcess::NotRunning) {
            display_.terminate();
            display_.waitForFinished(5000);
        }
    }

    // A free display number of this test's own: one whose socket appears while our Xvfb runs. Without
    // -noreset the server resets whenever its last client leaves, and a copy connecting then fails.
    void StartDisplay()
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int number = 60 + (::getpid() + attempt * 37) % 400;
            const QString socket = QString("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) || QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
                continue;
            display_.start("Xvfb", {QString(":%1").arg(number), "-screen", "0", "1280x1024x24", "-nolisten",
                                    "tcp", "-noreset"});
            display_.waitForStarted(10000);
            for (int wait = 0; wait < 100 && !QFile::exists(socket) && display_.state() == QProcess::Running;
                 ++wait)
                QThread::msleep(100);
            if (QFile::exists(socket) && display_.state() == QProcess::Running) {
                environment_ = QProcessEnvironment::systemEnvironment();
                environment_.insert("DISPLAY", QString(":%1").arg(number));
                environment_.insert("QT_QPA_PLATFORM", "xcb");
                environment_.remove("WAYLAND_DISPLAY");
                return;
            }
            display_.kill();
            display_.waitForFinished();
        }
        GTEST_SKIP() << "Xvfb did not start: " << display_.readAllStandardError().toStdString();
    }

    QProcess* StartCopy()
    {
        auto* copy = new QProcess;
        copies_.push_back(copy);
        copy->setProcessEnvironment(environment_);
        copy->start(program_, {});
        EXPECT_TRUE(copy->waitForStarted(10000));
        return copy;
    }

    QString Xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start("xdotool", arguments);
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The first window the copy shows, looked for during 30 seconds; empty when none appears. A search
    // meets an X error when a window goes away under it, so it is asked again rather than kept waiting.
    QString WindowOf(const QProcess* copy)
    {
        for (int attempt = 0; attempt < 120; ++attempt) {
            const QString found =
                Xdotool({"search", "--onlyvisible", "--pid", QString::number(copy->processId())})
                    .section('\n', 0, 0);
            if (!found.isEmpty())
                return found;
            QThread::msleep(250);
        }
        return {};
    }

    // The process that holds the lock, as QLockFile writes it on the first line.
    qint64 LockOwner()
    {
        return ReadRaw(folder_.filePath("Tabulari.txt.lock")).split('\n').value(0).toLongLong();
    }

    QTemporaryDir folder_;
    QString program_;
    QProcess display_;
    QProcessEnvironment environment_;
    std::vector<QProcess*> copies_;
};

TEST_F(SecondCopyTest, ASecondCopyEndsAndAStaleLockIsTakenOver)
{
    QProcess* first = StartCopy();
    ASSERT_FALSE(WindowOf(first).isEmpty()) << "the first copy shows no window";
    ASSERT_EQ(LockOwner(), first->processId());

    // The second copy shows its message, ends when it is answered and changes nothing.
    QProcess* second = StartCopy();
    const QString message = WindowOf(second);
    ASSERT_FALSE(message.isEmpty()) << "the second copy shows no message";
    EXPECT_EQ(second->state(), QProcess::Running) << "the second copy ended without telling the user";
    Xdotool({"windowfocus", "--sync", message});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(second->waitForFinished(20000)) << "the second copy goes on after its message";
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(LockOwner(), first->processId());
    EXPECT_EQ(ReadRaw(folder_.filePath("Tabulari.txt")), kCatalogue);

    // Killed, the first copy leaves its lock behind; the next copy takes it over and runs.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(folder_.filePath("Tabulari.txt.lock")));
    QProcess* third = StartCopy();
    ASSERT_FALSE(WindowOf(third).isEmpty()) << "the copy after the crash shows no window; it "
                                            << (third->state() == QProcess::Running ? "runs" : "ended") << " "
                                            << third->readAllStandardError().toStdString();
    EXPECT_FALSE(third->waitForFinished(1000)) << "the copy after the crash ended";
    EXPECT_EQ(LockOwner(), third->processId());
    EXPECT_EQ(ReadRaw(folder_.filePath("Tabulari.txt")), kCatalogue);
}

// What a power cut leaves (an empty lock file, created before it was written) or any garbage at the lock's
// name stops no start: no running copy holds it.
TEST_F(SecondCopyTest, ALockFileNoCopyHoldsIsTakenOverWhateverItHolds)
{
    QByteArray binary(4096, '\0');
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 31);
    for (const QByteArray& lock : {QByteArray(), QByteArray("not a number\n"), binary}) {
        WriteRaw(folder_.filePath("Tabulari.txt.lock"), lock);
        QProcess* copy = StartCopy();
        ASSERT_FALSE(WindowOf(copy).isEmpty()) << "no window over a lock of " << lock.size() << " bytes";
        EXPECT_EQ(LockOwner(), copy->processId());
        ::kill(static_cast<pid_t>(copy->processId()), SIGKILL);
        ASSERT_TRUE(copy->waitForFinished(10000));
    }
}

// A write of a method 1 table that a crash cut short while its files were being put in place (the main file
// new, the column file not yet) is finished by the next start, before the catalogue window shows.
TEST_F(SecondCopyTest, AWriteCutShortIsFinishedWhenTheProgramStarts)
{
    const QString mark = ".tabulari-00000000075bcd15";
    const QString main = folder_.filePath(QString::fromUtf8("Склад.txt"));
    const QString column = folder_.filePath("a.txt");
    WriteRaw(main,
             "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"b\" \xF4\xE0\xE9\xEB=\"a.txt\">\r\n");
    WriteRaw(main + mark + ".old",
             "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"a\" \xF4\xE0\xE9\xEB=\"a.txt\">\r\n");
    WriteRaw(column, "old\r\n");
    WriteRaw(column + mark + ".new", "new\r\nrows\r\n");
    QByteArray record = "Tabulari: files replaced together\n";
    for (const QString& target : {main, column})
        record += QFile::encodeName(target) + "\n" + QFile::encodeName(target + mark + ".new") + "\n" +
                  QFile::encodeName(target + mark + ".old") + "\n";
    WriteRaw(folder_.filePath("Tabulari.txt.replacing"), record + "end\n");

    QProcess* copy = StartCopy();
    ASSERT_FALSE(WindowOf(copy).isEmpty()) << "the program shows no window";
    EXPECT_EQ(ReadRaw(column), "new\r\nrows\r\n");
    EXPECT_EQ(QDir(folder_.path()).entryList({"*.new", "*.old", "Tabulari.txt.*ing"}, QDir::Files),
              QStringList());
    EXPECT_EQ(ReadRaw(folder_.filePath("Tabulari.txt")), kCatalogue);
}

} // namespace
