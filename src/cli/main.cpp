// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-cli: the table storage and the row filters from the command line, for scripts and checks.
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>

#include "cli/arguments.h"
#include "cli/readingnotes.h"
#include "core/catalogue/catalogue.h"
#include "core/editor/filters.h"
#include "core/storage/csvtable.h"
#include "core/storage/xmlsheet.h"
#include "core/text/cp1251.h"
#include "core/text/encodings.h"
#include "core/text/paths.h"
#include "platform/cataloguefile.h"
#include "platform/csvfile.h"
#include "platform/fileoperations.h"
#include "platform/fileplace.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/replacements.h"
#include "platform/safewrite.h"
#include "platform/storedtablefiles.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari::cli {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  tabulari-cli [--folder DIR] list\n"
    "  tabulari-cli [--folder DIR] dump FILE [--method M] [--sheet N] [CSV] [--lossy]\n"
    "  tabulari-cli [--folder DIR] convert IN OUT --from M --to M [--sheet N] [CSV] [--replace] [--lossy]\n"
    "                [--split-link]\n"
    "  tabulari-cli [--folder DIR] find FILE [--method M] [CSV] [--lossy] PATTERN...\n"
    "  tabulari-cli [--folder DIR] dups FILE [--method M] [CSV] [--lossy] COLUMN\n"
    "  tabulari-cli --help | --version\n"
    "list prints one line per catalogue entry: name, method, sort, \"protected\" or \"open\" and the\n"
    "main file, separated by tabs.\n"
    "Without --folder the program folder is the desktop program's: the folder of the executables, or\n"
    "~/.local/share/Tabulari when that one cannot be written.\n"
    "M is a storage method: 1 (column files), 2 (one file) or 3 (XML Spreadsheet); by default 3 for\n"
    ".xml and .xls files, 1 otherwise. N picks a worksheet (0-based). Tables print as UTF-8 CSV.\n"
    "M may also be csv: a CSV file, read as found from its first bytes unless CSV options say otherwise:\n"
    "  --encoding E   utf-8, utf-16le, utf-16be, windows-1251, koi8-r or cp866\n"
    "  --separator C  one character, or tab, comma, semicolon\n"
    "  --no-header    the first row is a row, not the column names (\"#1\", \"#2\", ...)\n"
    "How a CSV file was read is told on standard error. convert --to csv writes UTF-8 CSV.\n"
    "convert writes nothing over the catalogue, the program or a file of a database in the catalogue;\n"
    "an existing OUT, IN itself too, and existing column files are replaced only with --replace; an OUT\n"
    "with other names (hard links) only with --split-link, which leaves the other names the old table.\n"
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

// A path as a shell takes it word for word.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A message part from a program text.
std::string Shown(const Text& text)
{
    return ToUtf8(text);
}

// A path as a message names it: as it is opened, "/" between its names.
std::string ShownPath(const Text& path)
{
    return ToUtf8(OpenedPath(path));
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

// A table file's format: one of the storage methods, or CSV.
struct FileFormat {
    StorageMethod method = StorageMethod::ColumnFiles;
    bool csv = false;
};

FileFormat FormatArgument(const std::string& word)
{
    if (word == "csv")
        return {StorageMethod::ColumnFiles, true};
    if (word != "1" && word != "2" && word != "3")
        throw UsageError("unknown storage method \"" + word + "\" (1, 2, 3 or csv)");
    return {MethodOf(word), false};
}

FileFormat FormatOption(const CommandLine& line, const std::string& option, const Text& path)
{
    const auto found = line.options.find(option);
    return found == line.options.end() ? FileFormat{MethodForFileName(path), false}
                                       : FormatArgument(found->second);
}

char SeparatorArgument(const std::string& word)
{
    static const std::map<std::string, char> kNamed = {{"tab", '\t'}, {"comma", ','}, {"semicolon", ';'}};
    if (const auto named = kNamed.find(word); named != kNamed.end())
        return named->second;
    const Text text = FromUtf8(word);
    if (text.size() != 1 || !UsableSeparator(text[0]) || ToUtf8(text) != word)
        throw UsageError("--separator takes one Windows-1251 character other than a quote, or tab, comma or "
                         "semicolon, not \"" +
                         word + "\"");
    return text[0];
}

// The options that only a CSV file takes.
bool CsvOptionsGiven(const CommandLine& line)
{
    return line.options.contains("encoding") || line.options.contains("separator") ||
           line.flags.contains("no-header");
}

// How to read a CSV file: as its first bytes suggest, with what the command line says instead.
CsvChoices CsvChoicesFor(const CommandLine& line, const Text& path)
{
    CsvChoices choices;
    std::optional<TextEncoding> encoding;
    if (const auto given = line.options.find("encoding"); given != line.options.end()) {
        encoding = EncodingNamed(given->second);
        if (!encoding)
            throw UsageError("unknown encoding \"" + given->second +
                             "\" (utf-8, utf-16le, utf-16be, windows-1251, koi8-r, cp866)");
    }
    std::optional<char> separator;
    if (const auto given = line.options.find("separator"); given != line.options.end())
        separator = SeparatorArgument(given->second);
    if (const Outcome detected = DetectCsvFile(path, choices, encoding, separator); !detected)
        throw Failure(Shown(path) + ": " + Shown(detected.Reason()));
    if (line.flags.contains("no-header"))
        choices.header = false;
    return choices;
}

std::string SeparatorName(char separator)
{
    if (separator == '\t')
        return "TAB";
    return "\"" + ToUtf8(Text(1, separator)) + "\"";
}

// Refuses a sheet too large to read.
void RefuseTooLarge(const Text& path, const TableReading& reading)
{
    if (reading.tooLarge)
        throw Failure(ShownPath(path) +
                      ": the worksheet is too large to read: " + std::to_string(reading.rows) + " rows by " +
                      std::to_string(reading.columns) + " columns");
}

void Tell(const Text& path, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        std::cerr << "tabulari-cli: " << ShownPath(path) << ": " << note << "\n";
}

// Says on standard error what of the file was not read and what a table cannot keep. The status of a
// command that printed what it read: 3 when the file was not read whole, unless --lossy takes that.
int ReadingStatus(const CommandLine& line, const Text& path, const TableReading& reading)
{
    Tell(path, UnreadNotes(reading));
    Tell(path, UnkeptNotes(reading));
    Tell(path, ReshapeNotes(reading));
    return reading.ReadWhole() || line.flags.contains("lossy") ? 0 : kReadInPart;
}

// A table read from a file, and what its reading met.
struct LoadedTable {
    Table table;
    TableReading reading;
};

LoadedTable LoadCsv(const CommandLine& line, const Text& path)
{
    if (line.options.contains("sheet"))
        throw UsageError("--sheet picks a worksheet of a workbook (method 3) only");
    const CsvChoices choices = CsvChoicesFor(line, path);
    std::cerr << "tabulari-cli: " << Shown(path) << ": read as " << EncodingName(choices.encoding)
              << ", separator " << SeparatorName(choices.separator)
              << (choices.header ? ", column names from the first row\n" : ", no row of column names\n");
    LoadedTable loaded;
    if (const Outcome read = ReadCsvFile(loaded.table, path, choices, loaded.reading); !read)
        throw Failure(Shown(path) + ": " + Shown(read.Reason()));
    if (loaded.reading.tooLarge)
        throw Failure(Shown(path) +
                      ": the table is too large to read: " + std::to_string(loaded.reading.rows) +
                      " rows by " + std::to_string(loaded.reading.columns) + " columns");
    return loaded;
}

LoadedTable LoadTable(const CommandLine& line, const Text& path, const FileFormat& format)
{
    if (format.csv)
        return LoadCsv(line, path);
    if (CsvOptionsGiven(line))
        throw UsageError("--encoding, --separator and --no-header are for CSV files (csv) only");
    const StorageMethod method = format.method;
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
        throw Failure(ShownPath(path) + ": " + Shown(read.Reason()));
    if (sheetGiven) {
        const std::size_t sheets = WorksheetNames(database.tableLines).size();
        if (sheet > 0 && static_cast<std::size_t>(sheet) >= sheets)
            throw Failure(ShownPath(path) + ": no worksheet " + std::to_string(sheet) +
                          " (the workbook names " + std::to_string(sheets) + ")");
    }
    loaded.reading = RereadTable(loaded.table, database, [sheet](const TextList&) { return sheet; });
    RefuseTooLarge(path, loaded.reading);
    return loaded;
}

// A table to print and what its reading met. Each command reads one. It is kept till the process ends,
// never freed: the system takes a large table's memory back at once, where freeing it cell by cell took a
// tenth of a dump's time.
const Table& TableToShow(const CommandLine& line, const Text& path, const FileFormat& format,
                         TableReading& reading)
{
    LoadedTable loaded = LoadTable(line, path, format);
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
bool ReadWhole(const CommandLine& line, const FileFormat& format)
{
    return format.csv || !ReadsRowsAsRead(format.method) || line.options.contains("sheet") ||
           CsvOptionsGiven(line);
}

// Gives the table file's rows to `rows`: a file of tag lines as it is read, any other read whole first.
// Returns what the reading met.
TableReading ReadRows(const CommandLine& line, const Text& path, const FileFormat& format,
                      const TableRows& rows)
{
    TableReading reading;
    if (ReadWhole(line, format)) {
        GiveRows(TableToShow(line, path, format, reading), rows);
        return reading;
    }
    if (const Outcome read = ReadTagLineFile(path, rows, reading); !read)
        throw Failure(ShownPath(path) + ": " + Shown(read.Reason()));
    return reading;
}

int List(const CommandLine&)
{
    Catalogue catalogue;
    const Text folder = ProgramFolder();
    if (const Outcome read = ReadCatalogue(catalogue, folder); !read)
        throw Failure(ShownPath(catalogue.cataloguePath) + ": " + Shown(read.Reason()));
    for (long i = 0; i < static_cast<long>(catalogue.catalogueLines.size()); ++i) {
        CatalogueEntry entry;
        ReadEntry(catalogue.catalogueLines, i, entry);
        const Text mainFile = OpenedPath(EntryPath(entry.file, MethodOf(entry.method), folder));
        std::cout << Shown(ListingLine(catalogue.catalogueLines, i, mainFile)) << "\n";
    }
    std::cout.flush();
    if (!std::cout)
        throw Failure("the output could not be written");
    return 0;
}

int Dump(const CommandLine& line)
{
    const Text path = PathArgument(line.arguments[0]);
    const FileFormat format = FormatOption(line, "method", path);
    TableReading reading;
    if (ReadWhole(line, format)) {
        WriteCsv(TableToShow(line, path, format, reading), false, WriteOut);
    } else {
        CsvWriter csv(WriteOut);
        reading = ReadRows(line, path, format,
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
        throw Failure(ShownPath(catalogue.cataloguePath) + ": " + Shown(read.Reason()) +
                      ", so nothing is written");
    return catalogue.catalogueLines;
}

// Refuses an output that cannot be a file before anything is written, column files included.
void CheckOutput(const Text& path)
{
    if (const Outcome place = CanMakeFile(path); !place)
        throw Failure(ShownPath(path) + ": " + Shown(place.Reason()));
}

int Convert(const CommandLine& line)
{
    const Text in = PathArgument(line.arguments[0]);
    const Text out = PathArgument(line.arguments[1]);
    CheckOutput(out);
    const FileFormat from = FormatArgument(line.options.at("from"));
    const FileFormat to = FormatArgument(line.options.at("to"));
    OpenDatabase database;
    database.method = to.method;
    database.tablePath = out;
    LoadedTable loaded = LoadTable(line, in, from);
    // A workbook cannot hold every character a table of text may.
    if (!to.csv && database.method == StorageMethod::Workbook)
        loaded.reading.unwritable = XmlUnwritableCharacters(loaded.table, FileNameOf(out, false));
    Tell(in, UnreadNotes(loaded.reading));
    Tell(in, UnkeptNotes(loaded.reading));
    Tell(in, ReshapeNotes(loaded.reading));
    if (loaded.reading.Lossy()) {
        if (!line.flags.contains("lossy"))
            throw Failure(ShownPath(in) +
                          ": the output would not keep all of it; nothing written (--lossy writes "
                          "what was read)");
    }
    Table& table = loaded.table;
    // Every file passes the guard before anything is written; nothing is replaced without being asked.
    const WriteGuard guard(ProgramFolder(), CatalogueLines(), -1);
    const WriteCheck mainCheck =
        to.csv ? guard.CheckTarget(out) : guard.CheckNewMainFile(out, table, database.method);
    if (mainCheck.Refused())
        throw Failure("refusing to write " + Shown(EnglishRefusal(mainCheck)));
    // The input itself is replaced only when asked too: a conversion in place changes its method.
    if (!line.flags.contains("replace") && FileFound(out))
        throw Failure(ShownPath(out) +
                      (SamePlace(out, in) ? ": the output is the input file" : ": the file exists") +
                      "; --replace replaces it");
    // A write puts a new file under OUT's name: other names of the file would keep the old table.
    if (const int others = OtherNamesOf(out); others > 0 && !line.flags.contains("split-link"))
        throw Failure(ShownPath(out) + ": the file has " + std::to_string(others) +
                      " other name(s) (hard links), which would keep the old table; --split-link writes "
                      "OUT as a file of its own");
    if (to.csv) {
        if (const Outcome written = WriteCsvFile(table, out); !written)
            throw Failure("could not write:\n  " + Shown(out) + "\n    " + Shown(written.Reason()));
        return 0;
    }
    if (KeepsColumnFiles(database.method)) {
        RewriteTableFileLines(database.tableLines, table, database.method, FileTimeStamp(),
                              FileNameOf(out, false));
        for (const WriteCheck& check : guard.CheckColumnFiles(table, out)) {
            if (check.Refused())
                throw Failure("refusing to write " + Shown(EnglishRefusal(check)));
        }
        // A column file that is there already, another table's or the user's, is replaced as OUT is.
        if (const TextList found = ColumnFilesFound(TableFilesOf(table, database));
            !found.empty() && !line.flags.contains("replace"))
            throw Failure(ShownPath(found.front()) + ": the column file exists; --replace replaces it");
    }
    const std::vector<UnwrittenFile> unwritten =
        WriteTableFiles(table, database, FileNameOf(out, false), guard);
    if (!unwritten.empty()) {
        // One file to a line, so that scripts can take the paths; each one's reason on the line below it.
        std::string files;
        for (const UnwrittenFile& file : unwritten)
            files += "\n  " + ShownPath(file.path) + "\n    " + Shown(file.reason);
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
        ReadRows(line, path, FormatOption(line, "method", path),
                 {[&](const Table& table) {
                      if (patterns.size() > static_cast<std::size_t>(table.columnCount))
                          throw Failure(ShownPath(path) + ": " + std::to_string(patterns.size()) +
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
    const FileFormat format = FormatOption(line, "method", path);
    CsvWriter csv(WriteOut);
    const TableRows shown{[&](const Table& table) {
                              if (column >= table.columnCount)
                                  throw Failure(ShownPath(path) + ": no column " + std::to_string(column) +
                                                " (the table has " + std::to_string(table.columnCount) + ")");
                              csv.Columns(table);
                          },
                          [&](const Table& table, int row) { csv.Row(table, row); }};
    TableReading reading;
    if (!ReadWhole(line, format)) {
        // A file of tag lines is read twice as awk would, never held: its rows counted, then picked.
        GiveDuplicateRows([&](const TableRows& rows) { reading = ReadRows(line, path, format, rows); },
                          column, shown);
    } else {
        const Table& table = TableToShow(line, path, format, reading);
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
        {{"dump", 1, 1, {"method", "sheet", "encoding", "separator"}, {}, {"lossy", "no-header"}}, Dump},
        {{"convert",
          2,
          2,
          {"from", "to", "sheet", "encoding", "separator"},
          {"from", "to"},
          {"lossy", "replace", "no-header", "split-link"}},
         Convert},
        {{"find", 2, kAny, {"method", "encoding", "separator"}, {}, {"lossy", "no-header"}}, Find},
        {{"dups", 2, 2, {"method", "encoding", "separator"}, {}, {"lossy", "no-header"}}, Dups},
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
    const FileOutcome finished = FinishReplacements(ProgramFolder());
    if (finished.outcome)
        return;
    if (finished.outcome.Problem() != FileProblem::DamagedRecord)
        throw Failure(ShownPath(finished.path) +
                      ": a write cut short could not be finished: " + Shown(finished.outcome.Reason()));
    // Nothing it names was touched; moved aside, it is kept for a look and stops nothing.
    throw Failure(ShownPath(finished.path) +
                  ": damaged record of a write cut short, not acted on: " + Shown(finished.outcome.Reason()) +
                  "\nto go on, move it aside:\n  mv -- " + ShellQuoted(Shown(finished.path)) + " " +
                  ShellQuoted(Shown(finished.path)) + ".damaged-\"$(date +%Y%m%d-%H%M%S)\"");
}

// "--help", "-h", "help" or "--version" when it is the only word but for a "--folder DIR".
std::optional<std::string> AskedForHelpOrVersion(const std::vector<std::string>& words)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--folder" && i + 1 < words.size())
            ++i;
        else
            rest.push_back(words[i]);
    }
    if (rest.size() == 1 &&
        (rest[0] == "--help" || rest[0] == "-h" || rest[0] == "help" || rest[0] == "--version"))
        return rest[0];
    return std::nullopt;
}

// Output that cannot be written (a full device) is a failure, told on standard error.
int PrintHelpOrVersion(const std::string& asked)
{
    if (asked == "--version")
        std::cout << "tabulari-cli " TABULARI_VERSION "\n";
    else
        std::cout << kUsage;
    std::cout.flush();
    if (std::cout)
        return 0;
    std::cerr << "tabulari-cli: the output could not be written\n";
    return 1;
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
    if (const std::optional<std::string> asked = AskedForHelpOrVersion(words))
        return PrintHelpOrVersion(*asked);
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
