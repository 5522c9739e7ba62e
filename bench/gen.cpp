// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-gen: writes the benchmarks' reference tables into a folder.
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string>

#include "bench/reffiles.h"
#include "platform/qtext.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulari-bench-gen FOLDER [ROWS...]\n"
    "Writes the reference tables of ROWS rows (by default 10000 100000 1000000) in\n"
    "storage methods 1, 2 and 3 and as a one-line workbook. A set written before by\n"
    "this generator is kept.\n";

// Accepts digits only, so a sign, a blank or a decimal point is refused. Nine digits at most keep
// the value within int: 999999999 fits, and stoi cannot overflow. "000" passes the digit test but
// fails the last one.
bool ParseRows(const char* word, int& rows)
{
    const std::string text = word;
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    rows = std::stoi(text);
    return rows > 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tabulari;
    // The count is tested first, so argv[1] is read only when it exists. A missing folder is an
    // error, on stderr with status 2; --help is answered on stdout with status 0.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::vector<int> sizes;
    // All sizes are checked before anything is written, so a bad word late in the list leaves no
    // folder or table behind.
    for (int i = 2; i < argc; ++i) {
        int rows = 0;
        if (!ParseRows(argv[i], rows)) {
            std::fprintf(stderr, "tabulari-bench-gen: \"%s\" is not a row count\n%s", argv[i], kUsage);
            return 2;
        }
        sizes.push_back(rows);
    }
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tabulari-bench-gen: cannot create the folder %s\n", argv[1]);
        return 1;
    }
    const std::optional<Text> folderText = ExactText(folder);
    if (!folderText) {
        std::fputs("tabulari-bench-gen: the folder's path holds characters a table path cannot hold\n",
                   stderr);
        return 1;
    }
    for (int rows : sizes) {
        // Returns the files that failed. After a failure the larger loop stops: sets already
        // written stay, later sizes are not tried.
        const TextList unwritten = WriteReferenceFiles(*folderText, rows);
        for (const Text& file : unwritten)
            std::fprintf(stderr, "tabulari-bench-gen: could not write %s\n",
                         ToQString(file).toLocal8Bit().constData());
        if (!unwritten.empty())
            return 1;
        const qint64 size = QFileInfo(ToQString(ReferenceFile(*folderText, rows, "2"))).size();
        std::printf("%d rows: %s (method 2 file %lld bytes)\n", rows, folder.toLocal8Bit().constData(),
                    static_cast<long long>(size));
    }
    return 0;
}
