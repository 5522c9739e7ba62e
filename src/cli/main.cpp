// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-cli: the table storage and the row filters from the command line, for scripts and checks.
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>

#include "cli/arguments.h"
#include "cli/readingnotes.h"
#include "core/catalogue/catalogue.h"
#include "core/editor/filters.h"
#include "core/storage/csvtable.h"
#include "core/storage/xmlsheet.h"
#include "core/text/cp1251.h"
#include "core/text/paths.h"
#include "platform/cataloguefile.h"
#include "platform/fileplace.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/replacements.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari::cli {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  tabulari-cli [--folder DIR] list\n"
    "  tabulari-cli [--folder DIR] dump FILE [--method M] [--sheet N] [--lossy]\n"
    "  tabulari-cli [--folder DIR] convert IN OUT --from M --to M [--sheet N] [--replace] [--lossy]\n"
    "  tabulari-cli [--folder DIR] find FILE [--method M] [--lossy] PATTERN...\n"
    "  tabulari-cli [--folder DIR] dups FILE [--method M] [--lossy] COLUMN\n"
    "  tabulari-cli --help | --version\n"
    "list prints one line per catalogue entry: name, method, sort, \"protected\" or \"open\" and the\n"
    "main file, separated by tabs.\n"
    "Without --folder the program folder is the desktop program's: the folder of the executables, or\n"
    "~/.local/share/Tabulari when that one cannot be written.\n"
    "M is a storage method: 1 (column files), 2 (one file) or 3 (XML Spreadsheet); by default 3 for\n"
    ".xml and .xls files, 1 otherwise. N picks a worksheet (0-based). Tables print as UTF-8 CSV.\n"
    "convert writes nothing over the catalogue, the program or a file of a database in the catalogue;\n"
    "an existing OUT, IN itself too, is replaced only with --replace.\n"
    "What a file holds that the table does not (lines that are no table lines, zero bytes, a file cut\n"
    "short, other worksheets, characters Windows-1251 cannot hold, which read as \"?\", formulas and\n"
    "styles) is told on standard error. dump, find and dups print what they read and exit with status 3\n"
    "when the file was not read whole; convert writes nothing when the output would not keep all of the\n"
    "input. --lossy lets both go on (status 0).\n"
    "Exit status: 0 done, 1 failed, 2 usage error, 3 printed a file that was not read whole.\n"
    "\"--\" ends the options, so that a pattern may start with \"--\".\n";

// The status of a command that printed what it read of a file it did not read whole.
constexpr int kReadInPart = 3;

// A failure of the work itself, told on standard error (exit status 1).
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A message part from a program text.
std::string Shown(const Text& text)
{
    return ToUtf8(text);
}

// A path from the command line as a program text; refused when Windows-1251 cannot hold it.
Text PathArgument(const std::string& word)
{
    const QString path = QString::fromLocal8Bit(word);
    const Text text = FromQString(path);
    if (ToQString(text) != path)
        throw Failure(word + ": the path holds characters that a table path cannot hold");
    return text;
}

int NumberArgument(const std::string& word, const std::string& what)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(what + " must be a number from 0 on, not \"" + word + "\"");
    return std::stoi(word);
}

StorageMethod MethodArgument(const std::string& word)
{
    if (word != "1" && word != "2" && word != "3")
        throw UsageError("unknown storage method \"" + word + "\" (1, 2 or 3)");
    return MethodOf(word);
}

StorageMethod MethodOption(const CommandLine& line, const std::string& option, const Text& path)
{
    const auto found = line.options.find(option);
    return found == line.options.end() ? MethodForFileName(path) : MethodArgument(found->second);
}

// Refuses a sheet too large to read.
void RefuseTooLarge(const Text& path, const TableReading& reading)
{
    if (reading.tooLarge)
        throw Failure(Shown(path) + ": the worksheet is too large to read: " + std::to_string(reading.rows) +
                      " rows by " + std::to_string(reading.columns) + " columns");
}

void Tell(const Text& path, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        std::cerr << "tabulari-cli: " << Shown(path) << ": " << note << "\n";
}

// Says on standard error what of the file was not read and what a table cannot keep. The status of a
// command that printed what it read: 3 when the file was not read whole, unless --lossy takes that.
int ReadingStatus(const CommandLine& line, const Text& path, const TableReading& reading)
{
    Tell(path, UnreadNotes(reading));
    Tell(path, UnkeptNotes(reading));
    return reading.ReadWhole() || line.flags.contains("lossy") ? 0 : kReadInPart;
}

// A table read from a file, and what its reading met.
struct LoadedTable {
    Table table;
    TableReading reading;
};

LoadedTable LoadTable(const CommandLine& line, const Text& path, StorageMethod method)
{
    const auto sheetOption = line.options.find("sheet");
    const bool sheetGiven = sheetOption != line.options.end();
    if (sheetGiven && method != StorageMethod::Workbook)
        throw UsageError("--sheet picks a worksheet of a workbook (method 3) only");
    const int sheet = sheetGiven ? NumberArgument(sheetOption->second, "--sheet") : 0;
    LoadedTable loaded;
    // Most workbooks are read straight from their bytes; the others through their lines.
    if (method == StorageMethod::Workbook && !sheetGiven) {
        if (const std::optional<TableReading> reading = ReadWorkbookInOnePass(loaded.table, path)) {
            loaded.reading = *reading;
            RefuseTooLarge(path, loaded.reading);
            return loaded;
        }
    }
    OpenDatabase database;
    database.tablePath = path;
    database.method = method;
    if (const Outcome read = LoadTableLines(database.tableLines, path, method); !read)
        throw Failure(Shown(path) + ": " + Shown(read.Reason()));
    if (sheetGiven) {
        const std::size_t sheets = WorksheetNames(database.tableLines).size();
        if (sheet > 0 && static_cast<std::size_t>(sheet) >= sheets)
            throw Failure(Shown(path) + ": no worksheet " + std::to_string(sheet) + " (the workbook names " +
                          std::to_string(sheets) + ")");
    }
    loaded.reading = RereadTable(loaded.table, database, [sheet](const TextList&) { return sheet; });
    RefuseTooLarge(path, loaded.reading);
    return loaded;
}

// A table to print and what its reading met. Each command reads one. It is kept till the process ends,
// never freed: the system takes a large table's memory back at once, where freeing it cell by cell took a
// tenth of a dump's time.
const Table& TableToShow(const CommandLine& line, const Text& path, StorageMethod method,
                         TableReading& reading)
{
    LoadedTable loaded = LoadTable(line, path, method);
    reading = loaded.reading;
    static Table* const kept = new Table;
    *kept = std::move(loaded.table);
    return *kept;
}

void WriteOut(std::string_view piece)
{
    if (!std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size())))
        throw Failure("the output could not be written");
}

void FlushOut()
{
    std::cout.flush();
    if (!std::cout)
        throw Failure("the output could not be written");
}

// Whether the table file is read whole before its rows are given: any but a file of tag lines.
bool ReadWhole(const CommandLine& line, StorageMethod method)
{
    return !ReadsRowsAsRead(method) || line.options.contains("sheet");
}

// Gives the table file's rows to `rows`: a file of tag lines as it is read, any other read whole first.
// Returns what the reading met.
TableReading ReadRows(const CommandLine& line, const Text& path, StorageMethod method, const TableRows& rows)
{
    TableReading reading;
    if (ReadWhole(line, method)) {
        GiveRows(TableToShow(line, path, method, reading), rows);
        return reading;
    }
    if (const Outcome read = ReadTagLineFile(path, rows, reading); !read)
        throw Failure(Shown(path) + ": " + Shown(read.Reason()));
    return reading;
}

int List(const CommandLine&)
{
    Catalogue catalogue;
    const Text folder = ProgramFolder();
    if (const Outcome read = ReadCatalogue(catalogue, folder); !read)
        throw Failure(Shown(catalogue.cataloguePath) + ": " + Shown(read.Reason()));
    for (long i = 0; i < static_cast<long>(catalogue.catalogueLines.size()); ++i)
        std::cout << Shown(ListingLine(catalogue.catalogueLines, i, folder)) << "\n";
    std::cout.flush();
    if (!std::cout)
        throw Failure("the output could not be written");
    return 0;
}

int Dump(const CommandLine& line)
{
    const Text path = PathArgument(line.arguments[0]);
    const StorageMethod method = MethodOption(line, "method", path);
    TableReading reading;
    if (ReadWhole(line, method)) {
        WriteCsv(TableToShow(line, path, method, reading), false, WriteOut);
    } else {
        CsvWriter csv(WriteOut);
        reading = ReadRows(line, path, method,
                           {[&](const Table& table) { csv.Columns(table); },
                            [&](const Table& table, int row) { csv.Row(table, row); }});
        csv.Finish();
    }
    FlushOut();
    return ReadingStatus(line, path, reading);
}

// The catalogue's lines, so that no file of its databases is written over. A catalogue that is there but
// cannot be read stops the write: its databases' files are not known.
TextList CatalogueLines()
{
    Catalogue catalogue;
    if (const Outcome read = ReadCatalogue(catalogue, ProgramFolder()); !read)
        throw Failure(Shown(catalogue.cataloguePath) + ": " + Shown(read.Reason()) +
                      ", so nothing is written");
    return catalogue.catalogueLines;
}

// Refuses an output that cannot be a file before anything is written, column files included.
void CheckOutput(const Text& path)
{
    if (const Outcome place = CanMakeFile(path); !place)
        throw Failure(Shown(path) + ": " + Shown(place.Reason()));
}

int Convert(const CommandLine& line)
{
    const Text in = PathArgument(line.arguments[0]);
    const Text out = PathArgument(line.arguments[1]);
    CheckOutput(out);
    const StorageMethod from = MethodArgument(line.options.at("from"));
    OpenDatabase database;
    database.method = MethodArgument(line.options.at("to"));
    database.tablePath = out;
    LoadedTable loaded = LoadTable(line, in, from);
    // A workbook cannot hold every character a table of text may.
    if (database.method == StorageMethod::Workbook)
        loaded.reading.unwritable = XmlUnwritableCharacters(loaded.table, FileNameOf(out, false));
    if (loaded.reading.Lossy()) {
        Tell(in, UnreadNotes(loaded.reading));
        Tell(in, UnkeptNotes(loaded.reading));
        if (!line.flags.contains("lossy"))
            throw Failure(Shown(in) +
                          ": the output would not keep all of it; nothing written (--lossy writes "
                          "what was read)");
    }
    Table& table = loaded.table;
    // Every file passes the guard before anything is written; nothing is replaced without being asked.
    const WriteGuard guard(ProgramFolder(), CatalogueLines(), -1);
    if (const WriteCheck check = guard.CheckNewMainFile(out, table, database.method); check.Refused())
        throw Failure("refusing to write " + Shown(EnglishRefusal(check)));
    // The input itself is replaced only when asked too: a conversion in place changes its method.
    if (!line.flags.contains("replace") && FileFound(out))
        throw Failure(Shown(out) +
                      (SamePlace(out, in) ? ": the output is the input file" : ": the file exists") +
                      "; --replace replaces it");
    if (KeepsColumnFiles(database.method)) {
        RewriteTableFileLines(database.tableLines, table, database.method, FileTimeStamp(),
                              FileNameOf(out, false));
        for (const WriteCheck& check : guard.CheckColumnFiles(table, out)) {
            if (check.Refused())
                throw Failure("refusing to write " + Shown(EnglishRefusal(check)));
        }
    }
    const std::vector<UnwrittenFile> unwritten =
        WriteTableFiles(table, database, FileNameOf(out, false), guard);
    if (!unwritten.empty()) {
        // One file to a line, so that scripts can take the paths; each one's reason on the line below it.
        std::string files;
        for (const UnwrittenFile& file : unwritten)
            files += "\n  " + Shown(file.path) + "\n    " + Shown(file.reason);
        throw Failure("could not write:" + files);
    }
    return 0;
}

int Find(const CommandLine& line)
{
    const Text path = PathArgument(line.arguments[0]);
    TextList patterns;
    for (std::size_t i = 1; i < line.arguments.size(); ++i)
        patterns.push_back(FromUtf8(line.arguments[i]));
    CsvWriter csv(WriteOut);
    std::optional<RowFinder> finder;
    const TableReading reading =
        ReadRows(line, path, MethodOption(line, "method", path),
                 {[&](const Table& table) {
                      if (patterns.size() > static_cast<std::size_t>(table.columnCount))
                          throw Failure(Shown(path) + ": " + std::to_string(patterns.size()) +
                                        " patterns for " + std::to_string(table.columnCount) + " columns");
                      finder.emplace(patterns, table.columnCount);
                      csv.Columns(table);
                  },
                  [&](const Table& table, int row) {
                      if (finder->Matches(table, row))
                          csv.Row(table, row);
                  }});
    csv.Finish();
    FlushOut();
    return ReadingStatus(line, path, reading);
}

int Dups(const CommandLine& line)
{
    const Text path = PathArgument(line.arguments[0]);
    const int column = NumberArgument(line.arguments[1], "COLUMN");
    const StorageMethod method = MethodOption(line, "method", path);
    CsvWriter csv(WriteOut);
    const TableRows shown{[&](const Table& table) {
                              if (column >= table.columnCount)
                                  throw Failure(Shown(path) + ": no column " + std::to_string(column) +
                                                " (the table has " + std::to_string(table.columnCount) + ")");
                              csv.Columns(table);
                          },
                          [&](const Table& table, int row) { csv.Row(table, row); }};
    TableReading reading;
    if (ReadsRowsAsRead(method) && !line.options.contains("sheet")) {
        // A file of tag lines is read twice as awk would, never held: its rows counted, then picked.
        GiveDuplicateRows([&](const TableRows& rows) { reading = ReadRows(line, path, method, rows); },
                          column, shown);
    } else {
        const Table& table = TableToShow(line, path, method, reading);
        GiveDuplicateRows([&](const TableRows& rows) { GiveRows(table, rows); }, column, shown);
    }
    csv.Finish();
    FlushOut();
    return ReadingStatus(line, path, reading);
}

struct Command {
    CommandShape shape;
    std::function<int(const CommandLine&)> run;
};

constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {{"list", 0, 0, {}, {}}, List},
        {{"dump", 1, 1, {"method", "sheet"}, {}, {"lossy"}}, Dump},
        {{"convert", 2, 2, {"from", "to", "sheet"}, {"from", "to"}, {"lossy", "replace"}}, Convert},
        {{"find", 1, kAny, {"method"}, {}, {"lossy"}}, Find},
        {{"dups", 2, 2, {"method"}, {}, {"lossy"}}, Dups},
    };
    return commands;
}

void UseFolder(const CommandLine& line)
{
    const auto found = line.options.find("folder");
    if (found == line.options.end())
        return;
    const Text folder = PathArgument(found->second);
    if (!FolderFound(folder))
        throw Failure(found->second + ": no such folder");
    SetProgramFolder(folder);
}

// A write of a table's files that a crash cut short is finished before anything in the folder is read.
void FinishCutShortWrite()
{
    if (const FileOutcome finished = FinishReplacements(ProgramFolder()); !finished.outcome)
        throw Failure(Shown(finished.path) +
                      ": a write cut short could not be finished: " + Shown(finished.outcome.Reason()));
}

int Run(const std::vector<std::string>& words)
{
    std::vector<CommandShape> shapes;
    for (const Command& command : Commands())
        shapes.push_back(command.shape);
    const CommandLine line = ParseCommandLine(words, shapes);
    UseFolder(line);
    FinishCutShortWrite();
    for (const Command& command : Commands()) {
        if (command.shape.name == line.command)
            return command.run(line);
    }
    return 2;
}

} // namespace

} // namespace tabulari::cli

int main(int argc, char** argv)
{
    using namespace tabulari::cli;
    QCoreApplication application(argc, argv);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
        std::cout << kUsage;
        return 0;
    }
    if (words.size() == 1 && words[0] == "--version") {
        std::cout << "tabulari-cli " TABULARI_VERSION "\n";
        return 0;
    }
    try {
        return Run(words);
    } catch (const UsageError& error) {
        std::cerr << "tabulari-cli: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const Failure& error) {
        std::cerr << "tabulari-cli: " << error.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "tabulari-cli: not enough memory for this table\n";
        return 1;
    }
}
