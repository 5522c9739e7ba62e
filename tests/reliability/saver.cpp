// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs one of the program's writers for the reliability tests, under the fault shim or until killed.
//   saver once WRITER FOLDER CONTENT     one write of CONTENT into FOLDER (the program folder)
//   saver loop WRITER FOLDER A B         writes A, then B, then A ... until killed; one line per write
//   saver recover FOLDER                 only what the program does first at start: finishes the writes
//                                        of several files that a kill cut short (exit 1 when it cannot)
// Each run starts as the program does, by finishing writes that a kill cut short.
// Writers and what they write from CONTENT:
//   save     SaveLines of CONTENT's lines onto FOLDER/target.txt
//   copy     CopyFileBlocks of CONTENT onto FOLDER/target.txt
//   table1, table2, table3
//            WriteTable by that storage method of the table in CONTENT (a method 2 file) onto
//            FOLDER/table.txt (table.xml for method 3); method 1 writes its column files into FOLDER too
//   catalogue
//            SaveCatalogue of CONTENT's lines over the catalogue in FOLDER, loaded first as at start
// One write exits 0 when the writer reports success, and 1 after printing "unwritten PATH" for every
// file it reports as not written. Usage errors exit 2.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/cataloguefile.h"
#include "platform/fileoperations.h"
#include "platform/program.h"
#include "platform/replacements.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"

namespace {

using namespace tabulari;

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One write of a content: the files it could not write.
using Write = std::function<TextList()>;

Write SaveWrite(const Text& folder, const std::string& content)
{
    const Text target = folder + "/target.txt";
    return [target, lines = SplitLines(ReadBytes(content))] {
        return SaveLines(lines, target) ? TextList{} : TextList{target};
    };
}

Write CopyWrite(const Text& folder, const std::string& content)
{
    const Text target = folder + "/target.txt";
    return [target, content] { return CopyFileBlocks(content, target) ? TextList{} : TextList{target}; };
}

Write TableWrite(const Text& folder, const std::string& content, StorageMethod method)
{
    auto table = std::make_shared<Table>();
    ReadTableLines(*table, SplitLines(ReadBytes(content)), StorageMethod::TagLines, false, {}, {});
    const Text path = folder + (method == StorageMethod::Workbook ? "/table.xml" : "/table.txt");
    return [table, method, path] {
        OpenDatabase database;
        database.tablePath = path;
        database.method = method;
        return WriteTable(*table, database, "Sheet");
    };
}

// The catalogue is loaded before the write, as the program does at start (creating it when missing).
Write CatalogueWrite(const Text& folder, const std::string& content)
{
    auto catalogue = std::make_shared<Catalogue>();
    LoadCatalogue(*catalogue, folder);
    return [catalogue, lines = SplitLines(ReadBytes(content))] {
        catalogue->catalogueLines = lines;
        return SaveCatalogue(*catalogue) ? TextList{} : TextList{catalogue->cataloguePath};
    };
}

Write WriterFor(const std::string& writer, const Text& folder, const std::string& content)
{
    if (writer == "save")
        return SaveWrite(folder, content);
    if (writer == "copy")
        return CopyWrite(folder, content);
    if (writer == "table1" || writer == "table2" || writer == "table3")
        return TableWrite(folder, content, MethodOf(writer.substr(5)));
    if (writer == "catalogue")
        return CatalogueWrite(folder, content);
    return {};
}

// The fault shim counts and fails calls only within the write, when it is loaded.
int Once(const Write& write)
{
    const auto arm = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "tabulari_fault_arm"));
    const auto disarm = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "tabulari_fault_disarm"));
    if (arm != nullptr)
        arm();
    const TextList unwritten = write();
    if (disarm != nullptr)
        disarm();
    for (const Text& path : unwritten)
        std::printf("unwritten %s\n", path.c_str());
    return unwritten.empty() ? 0 : 1;
}

// What the program does at start before it reads anything in its folder.
int Recover(const Text& folder)
{
    const FileOutcome finished = FinishReplacements(folder);
    if (finished.outcome)
        return 0;
    std::printf("unfinished %s: %s\n", finished.path.c_str(), finished.outcome.Reason().c_str());
    return 1;
}

[[noreturn]] void Loop(const Write& first, const Write& second)
{
    for (bool one = true;; one = !one) {
        (one ? first : second)();
        std::printf("written\n");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "recover")
        return Recover(args[1]);
    if (args.size() >= 4) {
        SetProgramFolder(args[2]);
        if (Recover(args[2]) != 0)
            return 1;
        const Write first = WriterFor(args[1], args[2], args[3]);
        if (first && args[0] == "once" && args.size() == 4)
            return Once(first);
        const Write second = args.size() == 5 ? WriterFor(args[1], args[2], args[4]) : Write();
        if (second && args[0] == "loop")
            Loop(first, second);
    }
    std::fprintf(stderr, "usage: saver once WRITER FOLDER CONTENT | saver loop WRITER FOLDER A B | "
                         "saver recover FOLDER\n"
                         "WRITER: save, copy, table1, table2, table3 or catalogue\n");
    return 2;
}
