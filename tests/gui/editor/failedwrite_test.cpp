// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A command whose write is refused or fails is turned back on screen as an undo turns it: the grid, the
// status line and undo and redo show what the files hold, and no later write commits what failed.
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "core/catalogue/catalogue.h"
#include "testing/editortest.h"

namespace tabulari {
namespace {

// While one lives, every block written to a table's file fails with the system's error `error`.
class FailingWrites
{
public:
    explicit FailingWrites(int error) : previous_(SetBlockWriter(&Fail)) { error_ = error; }
    ~FailingWrites() { SetBlockWriter(previous_); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static qint64 Fail(QIODevice&, const char*, qint64)
    {
        errno = error_;
        return -1;
    }

    static inline int error_ = 0;
    BlockWriter previous_;
};

// How a write goes wrong: refused by the guard (the main file is another database's file through a link), or
// failing with the system's error.
struct Failure {
    const char* name;
    int error; // 0: refused by the guard
    const char* said;
};

const Failure kFailures[] = {
    {"Refused", 0, "хранится база данных \"other\"!"},
    {"ReadOnly", EROFS, "файл защищен от записи"},
    {"NoRights", EACCES, "нет прав доступа"},
};

struct Command {
    const char* name;
    std::function<void(EditorWindow&)> run;
};

class FailedWrite : public EditorTest, public ::testing::WithParamInterface<std::tuple<const char*, Failure>>
{
protected:
    Text Method() const { return std::get<0>(GetParam()); }
    const Failure& Kind() const { return std::get<1>(GetParam()); }
    bool Refused() const { return Kind().error == 0; }

    // "other" first; then "t", whose main file under refusal is a link to other's.
    void StoreTables()
    {
        const auto table = [](const Text& files) {
            return MakeTable({"k", "v", "w"}, {{"b", "2", "x"}, {"a", "1", "y"}, {"c", "3", "z"}},
                             {"50", "60", "70"}, {files + "k.txt", files + "v.txt", files + "w.txt"});
        };
        Store("other", Method(), "-1", table("other-"));
        if (Refused()) {
            const Text main = EntryPath("other", MethodOf(Method()), folder);
            const Text link = EntryPath("link", MethodOf(Method()), folder);
            ASSERT_EQ(::symlink(main.c_str(), link.c_str()), 0);
            AddToCatalogue({"link", "", Method(), "-1"});
        } else {
            Store("t", Method(), "-1", table(""));
        }
        OpenDatabase rows;
        rows.method = StorageMethod::TagLines;
        rows.tablePath = PathOf("rows.txt");
        Table imported = MakeTable({"x", "y", "z"}, {{"f", "s", "6"}});
        ASSERT_TRUE(WriteTable(imported, rows, "rows").empty());
    }

    Text SortOnDisk() const
    {
        CatalogueEntry entry;
        EXPECT_TRUE(ReadEntry(LinesOf("Tabulari.txt"), 1, entry));
        return entry.sort;
    }

    // Runs `run` with the write failing; the window and the disk must show the table as before.
    void FailOne(EditorWindow& form, const Command& command)
    {
        const Text disk = Shape(OnDisk(1));
        const auto grid = GridRows(form);
        const QString undo = form.Controls().undoButton->toolTip();
        const QString redo = form.Controls().redoButton->toolTip();
        const int columns = Opened().table.columnCount;
        responder.infos.clear();
        {
            std::optional<FailingWrites> failing;
            if (!Refused())
                failing.emplace(Kind().error);
            command.run(form);
        }
        ASSERT_EQ(responder.infos.size(), 1u) << command.name;
        SCOPED_TRACE(command.name);
        EXPECT_NE(responder.infos[0].text.find(U(Kind().said)), Text::npos)
            << command.name << ": " << responder.infos[0].text;
        EXPECT_EQ(Shape(OnDisk(1)), disk) << command.name;
        EXPECT_EQ(GridRows(form), grid) << command.name;
        EXPECT_EQ(Shape(Opened().table), disk) << command.name;
        const Text rows = std::to_string(OnDisk(1).rowCount);
        EXPECT_EQ(form.StatusText(), U("Всего строк: ") + rows + U("; из них выведено: ") + rows)
            << command.name;
        EXPECT_EQ(static_cast<int>(form.Controls().fieldEdits.size()), columns) << command.name;
        EXPECT_EQ(form.Controls().undoButton->toolTip(), undo) << command.name;
        EXPECT_EQ(form.Controls().redoButton->toolTip(), redo) << command.name;
        EXPECT_TRUE(form.Controls().undoButton->isVisible()) << command.name;
        EXPECT_EQ(Opened().database.sortColumn, "-1") << command.name;
        EXPECT_EQ(SortOnDisk(), "-1") << command.name;
    }
};

const Command kCommands[] = {
    {"add row",
     [](EditorWindow& form) {
         Type(form, {"d", "4", "q"});
         form.AddRow();
     }},
    {"change row",
     [](EditorWindow& form) {
         SelectGridRow(form, 0);
         Type(form, {"e", "5", "r"});
         form.ChangeRow();
     }},
    {"delete row",
     [](EditorWindow& form) {
         SelectGridRow(form, 1);
         form.DeleteRow();
     }},
};

TEST_P(FailedWrite, EveryCommandIsTurnedBackAndTheNextWriteHoldsOnlyWhatItSays)
{
    StoreTables();
    const std::vector<Command> columnCommands = {
        {"add column",
         [&](EditorWindow& form) {
             responder.AnswerInput({"n", "n.txt", "40"});
             form.AddColumn();
         }},
        {"change column",
         [&](EditorWindow& form) {
             Choose(0);
             responder.AnswerInput({"kk", "k.txt", "55"});
             form.ChangeColumn();
         }},
        {"delete column",
         [&](EditorWindow& form) {
             Choose(1);
             responder.AnswerMessage(MessageAnswer::First);
             if (Method() != "2")
                 responder.AnswerMessage(MessageAnswer::Second);
             form.DeleteColumn();
         }},
        {"sort",
         [&](EditorWindow& form) {
             Choose(2);
             form.SortByColumn();
         }},
        {"import and save",
         [&](EditorWindow& form) {
             responder.AnswerOpenFile(PathOf("rows.txt"));
             responder.AnswerInput({"2"});
             form.ImportRows();
             form.SaveImport();
         }},
    };
    std::vector<Command> commands(std::begin(kCommands), std::end(kCommands));
    commands.insert(commands.end(), columnCommands.begin(), columnCommands.end());
    const Text stored = Shape(OnDisk(1));
    std::vector<TextList> shown;
    Open(1, [&](EditorWindow& form) {
        if (!Refused()) {
            // Something to redo, which a failed command leaves to redo.
            Type(form, {"u", "0", "u"});
            form.AddRow();
            form.UndoChange();
            ASSERT_TRUE(form.Controls().redoButton->isEnabled());
        }
        for (const Command& command : commands)
            FailOne(form, command);
        if (!Refused()) {
            // The next write that works writes its own change and nothing of what failed.
            Type(form, {"d", "4", "q"});
            form.AddRow();
            EXPECT_EQ(Shape(OnDisk(1)), stored + "\nd|4|q|");
        }
        shown = GridRows(form);
    });
    Open(1, [&](EditorWindow& form) { EXPECT_EQ(GridRows(form), shown); });
}

INSTANTIATE_TEST_SUITE_P(EveryFailure, FailedWrite,
                         ::testing::Combine(::testing::Values("1", "2"), ::testing::ValuesIn(kFailures)),
                         [](const auto& param) {
                             return std::string("Method") + std::get<0>(param.param) + "_" +
                                    std::get<1>(param.param).name;
                         });

struct Gone {
    const char* method;
    bool renamed;
};

class GoneTableFile : public EditorTest, public ::testing::WithParamInterface<Gone>
{
};

// Another copy of the program renamed the table (its catalogue then names the new file) or deleted it: the
// editor says so and writes nothing, neither over the new file nor a new one at the old name.
TEST_P(GoneTableFile, IsToldWithWhereItWentAndNothingIsWritten)
{
    const Gone c = GetParam();
    Store("t", c.method, "-1", MakeTable({"k"}, {{"a"}, {"b"}}, {"50"}, {"k.txt"}));
    const Text oldPath = PathOf("t.txt");
    const Text newPath = PathOf("t2.txt");
    const TextList catalogue = LinesOf("Tabulari.txt");
    Open(0, [&](EditorWindow& form) {
        ASSERT_TRUE(QFile::rename(ToQString(oldPath), ToQString(newPath)));
        if (c.renamed) {
            TextList lines = catalogue;
            lines[0] = CatalogueLine({"t2", "", c.method, "-1"});
            ASSERT_TRUE(SaveLines(lines, PathOf("Tabulari.txt")));
        } else {
            ASSERT_TRUE(QFile::remove(ToQString(newPath)));
        }
        const std::string kept = FileBytes("t2.txt");
        const std::string column = FileBytes("k.txt");
        Type(form, {"c"});
        form.AddRow();
        SelectGridRow(form, 0);
        form.DeleteRow();
        EXPECT_TRUE(responder.messages.empty());
        ASSERT_EQ(responder.infos.size(), 2u);
        Text said =
            U("Файл \"") + oldPath + U("\" базы данных \"t\" удален или переименован другой программой.");
        if (c.renamed)
            said += "\r" + U("Теперь база данных хранится в файле \"") + newPath + "\".\r" +
                    U("Изменение не записано. Закройте окно и откройте базу данных снова.");
        else
            said += "\r" + U("Изменение не записано. Закройте окно базы данных.");
        EXPECT_EQ(responder.infos[0].text, said);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"a"}, {"b"}}));
        EXPECT_FALSE(form.Controls().undoButton->isEnabled());
        EXPECT_FALSE(Exists("t.txt"));
        EXPECT_EQ(FileBytes("t2.txt"), kept);
        EXPECT_EQ(FileBytes("k.txt"), column);
    });
    if (!c.renamed)
        return;
    // Opened again, the database is the file the catalogue on disk names.
    EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->item(0)->text(), "t2");
    responder.infos.clear();
    Open(0, [&](EditorWindow& form) { EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"a"}, {"b"}})); });
    EXPECT_TRUE(responder.infos.empty());
}

INSTANTIATE_TEST_SUITE_P(RenamedOrDeleted, GoneTableFile,
                         ::testing::Values(Gone{"1", true}, Gone{"2", true}, Gone{"2", false}));

// What the catalogue on disk says of the sort column while a table's file is written: what a kill at that
// moment would leave beside the old file or the new one.
class SortWhileWritten
{
public:
    explicit SortWhileWritten(Text catalogue) : previous_(SetBlockWriter(&Write))
    {
        catalogue_ = std::move(catalogue);
        seen_.clear();
    }
    ~SortWhileWritten() { SetBlockWriter(previous_); }
    SortWhileWritten(const SortWhileWritten&) = delete;
    SortWhileWritten& operator=(const SortWhileWritten&) = delete;

    static const std::vector<Text>& Seen() { return seen_; }

private:
    static qint64 Write(QIODevice& device, const char* data, qint64 size)
    {
        // The catalogue's own writes are not the table's.
        if (const auto* file = qobject_cast<QFileDevice*>(&device);
            file != nullptr && file->fileName().startsWith(ToQString(catalogue_)))
            return device.write(data, size);
        TextList lines;
        CatalogueEntry entry;
        seen_.push_back(LoadLines(lines, catalogue_) && ReadEntry(lines, 0, entry) ? entry.sort : "?");
        return device.write(data, size);
    }

    static inline Text catalogue_;
    static inline std::vector<Text> seen_;
    BlockWriter previous_;
};

// Sorted by one column, the rows moved by a sort by another (or its undo): while the table is written the
// catalogue names no sort column, so that a kill leaves it naming none or the column the file is sorted by.
TEST_F(EditorTest, TheCatalogueNamesNoSortColumnWhileTheRowsMoveUnderIt)
{
    for (const char* method : {"1", "2", "3"}) {
        SCOPED_TRACE(method);
        QFile::remove(ToQString(PathOf("Tabulari.txt")));
        Store("t", method, "0",
              MakeTable({"k", "v"}, {{"a", "3"}, {"b", "1"}, {"c", "2"}}, {"50", "60"}, {"k.txt", "v.txt"}));
        const auto sortOnDisk = [&] {
            CatalogueEntry entry;
            EXPECT_TRUE(ReadEntry(LinesOf("Tabulari.txt"), 0, entry));
            return entry.sort;
        };
        Open(0, [&](EditorWindow& form) {
            const auto seenWhile = [&](const std::function<void()>& step) {
                const SortWhileWritten spy(PathOf("Tabulari.txt"));
                step();
                return SortWhileWritten::Seen();
            };
            const std::vector<Text> sorting = seenWhile([&] {
                Choose(2);
                form.SortByColumn();
            });
            ASSERT_FALSE(sorting.empty());
            EXPECT_EQ(sorting, std::vector<Text>(sorting.size(), "-1"));
            EXPECT_EQ(sortOnDisk(), "1");
            EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"b", "1"}, {"c", "2"}, {"a", "3"}}));
            const std::vector<Text> undoing = seenWhile([&] { form.UndoChange(); });
            ASSERT_FALSE(undoing.empty());
            EXPECT_EQ(undoing, std::vector<Text>(undoing.size(), "-1"));
            EXPECT_EQ(sortOnDisk(), "0");
            EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a", "3"}, {"b", "1"}, {"c", "2"}}));
            // Sorted again by the column it names, the catalogue keeps naming it.
            const std::vector<Text> again = seenWhile([&] {
                Choose(1);
                form.SortByColumn();
            });
            EXPECT_EQ(again, std::vector<Text>(again.size(), "0"));
        });
        forms.reset();
    }
}

} // namespace
} // namespace tabulari
