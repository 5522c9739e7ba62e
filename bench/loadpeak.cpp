// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-loadpeak: the memory that opening a table file takes, measured in a process of its own.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <QDir>

#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulari-bench-loadpeak FILE METHOD [PROGRAM-FOLDER]\n"
    "Opens FILE as the program opens a database (the main file's lines into TableLines, then the table\n"
    "read from them; method 1 column files from PROGRAM-FOLDER) and prints four numbers of bytes:\n"
    "  peak     resident memory at its highest while opening, over what it was before\n"
    "  held     heap in use after opening: the table and TableLines\n"
    "  table    heap in use by the table alone\n"
    "  rows     the rows read\n";

// The first two fields of statm are the total and the resident size, both in pages; the first is
// read only to get to the second. With pages of 4096 bytes, 1000 resident pages give 4096000.
long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The highest resident size since the last reset, from /proc/self/status.
long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    // Goes word by word until the label, whose next word is the value in kB: "VmHWM: 2048 kB"
    // gives 2097152 bytes.
    while (status >> word) {
        if (word == "VmHWM:") {
            long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    // The label was not found, or the file could not be opened.
    return -1;
}

// Writing 5 to clear_refs makes the kernel set the peak back to the current resident size. The
// flush sends it at once, so that a refusal shows in the stream's state.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// glibc counts blocks mapped on their own apart from those in its arenas; large tables can have
// both, hence the sum.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tabulari;
    if (argc < 3 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto text = [](const char* arg) { return FromQString(QString::fromLocal8Bit(arg)); };
    if (argc == 4)
        SetProgramFolder(text(argv[3]));
    OpenDatabase database;
    database.tablePath = text(argv[1]);
    database.method = MethodOf(argv[2]);
    Table table;

    // Gives free heap pages back first; otherwise the opening could reuse pages that are already
    // resident and its peak would look too small.
    malloc_trim(0);
    const long long heapBefore = HeapInUse();
    const long long residentBefore = ResidentBytes();
    // Reset only now, so that a higher peak from start-up is not taken for the opening's.
    if (!ResetPeak()) {
        std::fputs("tabulari-bench-loadpeak: cannot reset the peak resident size (/proc/self/clear_refs)\n",
                   stderr);
        return 1;
    }
    if (!LoadTableLines(database.tableLines, database.tablePath, database.method)) {
        std::fprintf(stderr, "tabulari-bench-loadpeak: cannot read %s\n", argv[1]);
        return 1;
    }
    RereadTable(table, database);
    const long long peak = PeakResidentBytes() - residentBefore;
    const long long held = HeapInUse() - heapBefore;
    // Assigning a new list frees the old storage, which clear() would keep. What remains over
    // heapBefore is the table, so held minus table is the cost of TableLines.
    database.tableLines = TextList{};
    const long long tableAlone = HeapInUse() - heapBefore;
    std::printf("%lld %lld %lld %d\n", peak, held, tableAlone, table.rowCount);
    return 0;
}
