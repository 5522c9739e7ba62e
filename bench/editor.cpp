// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-editor: times the editor window on a large reference table, offscreen: opening (the
// first screen, then the whole table read behind it, beside opening with the whole table read first),
// scrolling and the commands, each beside its baseline, the time to write or to read the database's files
// once in the same run.
//
//   tabulari-bench-editor [rows] [methods]     e.g. tabulari-bench-editor 1000000 123
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/reftable.h"
#include "core/catalogue/catalogue.h"
#include "core/editor/rows.h"
#include "core/text/cp1251.h"
#include "gui/catalogue/programwindows.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/tablegrid.h"
#include "gui/support/programstate.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

// Elapsed time on the steady clock, which a change of the system time does not disturb. Waiting
// counts as well as computing, so disk time is part of the figure.
double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers the windows' questions: the editor runs the measurements, the chooser picks a set item.
class BenchResponder : public DialogResponder
{
public:
    // Called by Modal with the opened editor window. Measure sets it anew before each opening.
    std::function<void(EditorWindow&)> editor;
    int chooserItem = 0;
    // Goes up by one with each Info message, whatever its text; Measure succeeds only if it stays
    // 0.
    int unwritten = 0;

    TextList Input(const Text&, const InputFields&) override { return {}; }
    MessageAnswer Message(const Text&, const Text&, const Text&, const Text&, const Text&,
                          MessageKind) override
    {
        return MessageAnswer::Second;
    }
    void Info(const Text&, const Text& text) override
    {
        ++unwritten;
        std::fprintf(stderr, "message: %s\n", ToUtf8(text).c_str());
    }
    bool PickFolder(const Text&, const Text&, Text&) override { return false; }
    Text OpenFileName() override { return {}; }
    Text SaveFileName() override { return {}; }
    int Modal(QWidget* window) override
    {
        if (auto* chooser = qobject_cast<ColumnChooser*>(window)) {
            chooser->Controls().itemList->setCurrentRow(chooserItem);
            chooser->Confirm();
        } else if (auto* form = qobject_cast<EditorWindow*>(window)) {
            editor(*form);
        }
        return 0;
    }
};

// The ratio is printed only for a baseline above zero, which also keeps the division defined. A
// step of 0.5 s beside a baseline of 0.25 s shows as 2.00 x.
void Line(const char* what, double seconds, double baseline = 0, const char* baselineName = "")
{
    if (baseline > 0)
        std::printf("  %-34s %8.3f s  %5.2f x %s\n", what, seconds, seconds / baseline, baselineName);
    else
        std::printf("  %-34s %8.3f s\n", what, seconds);
}

// Returns whether every file could be written.
bool Measure(const Table& generated, const Text& method, const Text& folder)
{
    std::printf("%d rows x %d columns, method %s\n", generated.rowCount, generated.columnCount,
                method.c_str());
    const Text name = "bench";
    OpenDatabase stored;
    stored.method = MethodOf(method);
    stored.tablePath = EntryPath(name, stored.method, folder);
    Table table = generated;
    const double write = Seconds([&] { (void)WriteTable(table, stored, name); });
    Line("baseline: write the files once", write);
    const double read = Seconds([&] {
        OpenDatabase loaded = stored;
        if (!LoadTableLines(loaded.tableLines, loaded.tablePath, loaded.method))
            std::abort();
        RereadTable(table, loaded);
    });
    Line("baseline: read the files once", read);
    table = Table{};

    if (!SaveLines({CatalogueLine({name, "", method, "0"})}, folder + "/Tabulari.txt"))
        std::abort();
    ProgramState program;
    ProgramWindows forms(program);
    forms.catalogueWindow.Controls().databaseList->setCurrentRow(0);
    BenchResponder responder;
    SetDialogResponder(&responder);

    // Opened with the whole table read before the window shows, as every table was before.
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    forms.editorWindow.SetReadAhead({.fromBytes = UINT64_MAX, .headBytes = 0, .beforeReading = {}});
    auto opened = std::chrono::steady_clock::now();
    responder.editor = [&](EditorWindow& form) {
        (void)form.Controls().grid->grab();
        Line("open, read whole first", since(opened), read, "read baseline");
        form.close();
    };
    forms.catalogueWindow.OpenDatabase();

    // The table of the opening before went with its window, as at the program's first opening.
    forms.editorWindow.SetReadAhead({});
    opened = std::chrono::steady_clock::now();
    responder.editor = [&](EditorWindow& form) {
        (void)form.Controls().grid->grab();
        Line("open: first screen painted", since(opened), read, "read baseline");
        // Waits in an event loop, as the window does, not spinning on a core the reading could use.
        QEventLoop waiting;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!form.ReadingWhole())
                waiting.quit();
        });
        poll.start(5);
        waiting.exec();
        Line("open: whole table read", since(opened), read, "read baseline");

        Line("scroll to the end and paint", Seconds([&] {
                 form.Controls().grid->scrollToBottom();
                 (void)form.Controls().grid->grab();
             }));
        Line("scroll to the middle and paint", Seconds([&] {
                 QScrollBar* bar = form.Controls().grid->verticalScrollBar();
                 bar->setValue(bar->maximum() / 2);
                 (void)form.Controls().grid->grab();
             }));

        const auto type = [&](const char* first) {
            form.Controls().fieldEdits[0]->setText(QString::fromUtf8(first));
            for (std::size_t c = 1; c < form.Controls().fieldEdits.size(); ++c)
                form.Controls().fieldEdits[c]->setText(QStringLiteral("bench"));
        };
        type("mi");
        Line("add a row (sort column 0)", Seconds([&] { form.AddRow(); }), write, "write baseline");
        form.Controls().grid->setCurrentIndex(
            form.Controls().grid->model()->index(form.OpenedTable()->table.rowCount / 2, 0));
        type("zz");
        Line("change a row in the middle", Seconds([&] { form.ChangeRow(); }), write, "write baseline");
        Line("delete a row in the middle", Seconds([&] { form.DeleteRow(); }), write, "write baseline");

        // The parts of a row command that are not the write, on a table as large as the open one.
        Table t = form.OpenedTable()->table;
        Line("  of which: place a row in memory", Seconds([&] {
                 AddRowSlot(t);
                 PlaceRow(t, PlaceOfRow(t, 0, "mi"), {"mi"});
                 RemoveRowAt(t, t.rowCount / 2);
                 DropLastRow(t);
             }));
        Line("  of which: lay out and show rows", Seconds([&] { form.LayoutWindow(); }));

        type("*ra*");
        Line("find *ra* in column 0", Seconds([&] { form.FindRows(); }), read, "read baseline");
        type("");
        form.FindRows();
        responder.chooserItem = 1;
        Line("duplicates on column 1", Seconds([&] { form.ShowDuplicates(); }), read, "read baseline");
        responder.chooserItem = 3;
        Line("sort by column 2", Seconds([&] { form.SortByColumn(); }), write, "write baseline");
        form.close();
    };
    forms.catalogueWindow.OpenDatabase();
    SetDialogResponder(nullptr);
    if (responder.unwritten != 0)
        std::printf("  (%d files could not be written)\n", responder.unwritten);
    return responder.unwritten == 0;
}

} // namespace
} // namespace tabulari

int main(int argc, char* argv[])
{
    using namespace tabulari;
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    // A platform already set in the environment is kept, for example to watch the run on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1000000;
    // Each character is one storage method: "13" measures method 1, then method 3.
    const std::string methods = argc > 2 ? argv[2] : "123";

    // The folder and the files in it are removed when main returns. The methods run one after
    // another in this same folder, under the same table name.
    QTemporaryDir dir;
    const Text folder = FromQString(dir.path());
    // Set before the first Measure, since method 1 keeps its column files in the program folder.
    SetProgramFolder(folder);
    Table generated;
    const double generate = Seconds([&] { generated = ReferenceTable(rows); });
    std::printf("reference table made in %.3f s\n", generate);
    bool written = true;
    // Measure stands to the left of &&, so the remaining methods still run after one has failed,
    // and a single failure is enough for exit status 1.
    for (char method : methods)
        written = Measure(generated, Text(1, method), folder) && written;
    return written ? 0 : 1;
}
