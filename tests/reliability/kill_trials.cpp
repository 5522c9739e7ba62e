// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kills a writer with SIGKILL at random moments while it rewrites its files again and again with two
// contents in turn, and checks that every file left behind is exactly as one of the two writes made it.
//   kill_trials [--together] SAVER WRITER TRIALS [SEED]
//                                   WRITER: one of the saver's (save, copy, table1 ... catalogue)
// Prints the trials, the survivors (every file old or new), the broken or missing files and the temporary
// files left behind; exits 1 when any file was broken or missing.
// With --together the two contents differ in every file the writer makes (a table's column files and its
// main file alike), the saver finishes what the kill cut short as the program's next start would, and a
// survivor is a folder that holds exactly the files of one write: every row's cells from one version, and
// nothing left beside them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

std::string Lines(std::size_t bytes, const std::string& word)
{
    std::string text;
    for (std::size_t line = 0; text.size() < bytes; ++line)
        text += word + std::to_string(line) + " abcdefghijklmnopqrstuvwxyz\r\n";
    return text;
}

// A method 2 table file of two columns with fixed column file names; `width`, when given, goes in every
// column's header, so that a method 1 main file differs from one width to another.
std::string Table(std::size_t bytes, const std::string& word, const std::string& width = {})
{
    const auto header = [&](const std::string& name) {
        return "<\xCF\xEE\xEB\xE5 \xED\xE0\xE7\xE2\xE0\xED\xE8\xE5=\"" + name + "\" \xF4\xE0\xE9\xEB=\"" +
               name + ".txt\"" + (width.empty() ? "" : " \xF8\xE8\xF0\xE8\xED\xE0=\"" + width + "\"") +
               ">\r\n";
    };
    std::string text = header("a") + header("b");
    for (std::size_t row = 0; text.size() < bytes; ++row)
        text += "<\xC7\xE0\xEF\xE8\xF1\xFC \xEF\xEE\xEB\xE5\x30\x30\x30=\"" + word + std::to_string(row) +
                "\" \xEF\xEE\xEB\xE5\x30\x30\x31=\"\xD2\xF3\xEB\xE0 & <x>\">\r\n";
    return text;
}

void WriteRaw(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadRaw(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Files FilesOf(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadRaw(entry.path());
    return files;
}

void PutFiles(const fs::path& folder, const Files& files)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files)
        WriteRaw(folder / name, bytes);
}

// The saver with `arguments`; its standard output is `output`.
pid_t Start(const std::vector<std::string>& arguments, int& output)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output = pipeEnds[0];
    return child;
}

// Reads the saver's output up to its first finished write; false when it ended before one.
bool WaitForFirstWrite(int output)
{
    char c = 0;
    while (::read(output, &c, 1) == 1)
        if (c == '\n')
            return true;
    return false;
}

long CountWrites(int output)
{
    long writes = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < got; ++i)
            writes += buffer[i] == '\n';
    return writes;
}

// Runs the saver to its end; true when it exited with 0.
bool RunToEnd(const std::vector<std::string>& arguments)
{
    int output = -1;
    const pid_t child = Start(arguments, output);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The files one clean write of `content` makes in an empty folder.
Files Reference(const std::string& saver, const std::string& writer, const fs::path& folder,
                const fs::path& content)
{
    PutFiles(folder, {});
    if (!RunToEnd({saver, "once", writer, folder, content})) {
        std::fprintf(stderr, "the %s writer failed on its own\n", writer.c_str());
        std::exit(2);
    }
    return FilesOf(folder);
}

struct Figures {
    long trials = 0;
    long survivors = 0;
    long broken = 0;
    long missing = 0;
    long mixed = 0;
    long cutShort = 0;
    long leftovers = 0;
    long writes = 0;
};

// Counts the files of the first write that are missing, or neither old nor new, keeping a copy of the
// latter; true when there were none.
bool EachFileOldOrNew(const Files& left, const Files& first, const Files& second, const fs::path& work,
                      const fs::path& keep, Figures& figures)
{
    bool sound = true;
    for (const auto& [name, bytes] : first) {
        const auto found = left.find(name);
        if (found == left.end()) {
            ++figures.missing;
            sound = false;
        } else if (found->second != bytes && found->second != second.at(name)) {
            ++figures.broken;
            sound = false;
            fs::copy_file(work / name, keep.string() + "-" + name);
        }
    }
    return sound;
}

// Whether the folder holds exactly the files of one of the writes and nothing else; a copy of a folder that
// does not is kept.
bool OneWriteWhole(const Files& left, const Files& first, const Files& second, const fs::path& work,
                   const fs::path& keep, Figures& figures)
{
    if (left == first || left == second)
        return true;
    ++figures.mixed;
    fs::copy(work, keep);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool together = argc > 1 && std::string(argv[1]) == "--together";
    if (together) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: kill_trials [--together] SAVER WRITER TRIALS [SEED]\n");
        return 2;
    }
    const std::string saver = argv[1];
    const std::string writer = argv[2];
    const long trials = std::atol(argv[3]);
    std::mt19937_64 random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : std::random_device{}());

    std::string pattern = (fs::temp_directory_path() / "kill-trials-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 2;
    const fs::path home = pattern;
    const fs::path work = home / "work";
    // Contents of different sizes spanning many blocks, so that a cut or a mix of the two shows.
    const bool table = writer.rfind("table", 0) == 0;
    if (together) {
        // Smaller, as a finished write costs a second start of the saver in every trial.
        WriteRaw(home / "first.txt", Table(300 << 10, "first ", "60"));
        WriteRaw(home / "second.txt", Table(100 << 10, "second ", "70"));
    } else {
        WriteRaw(home / "first.txt", table ? Table(1 << 20, "first ") : Lines(1 << 20, "first "));
        WriteRaw(home / "second.txt", table ? Table(300 << 10, "second ") : Lines(300 << 10, "second "));
    }
    const Files first = Reference(saver, writer, home / "reference", home / "first.txt");
    const Files second = Reference(saver, writer, home / "reference", home / "second.txt");
    const std::vector<std::string> loop = {
        saver, "loop", writer, work, home / "first.txt", home / "second.txt"};

    // How long one write takes, so that the kills spread over whole writes.
    PutFiles(work, first);
    int output = -1;
    const pid_t timing = Start(loop, output);
    if (timing < 0 || !WaitForFirstWrite(output))
        return 2;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(timing, SIGKILL);
    ::waitpid(timing, nullptr, 0);
    const long writeMicroseconds = 1000000 / std::max(CountWrites(output), 1L);
    ::close(output);
    std::uniform_int_distribution<long> delay(0, 3 * writeMicroseconds);

    Figures figures;
    for (long trial = 0; trial < trials; ++trial) {
        PutFiles(work, first);
        const pid_t child = Start(loop, output);
        if (child < 0 || !WaitForFirstWrite(output)) {
            std::fprintf(stderr, "the saver did not start\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        figures.writes += CountWrites(output);
        ::close(output);
        ++figures.trials;
        if (together) {
            // Anything beside the files of a write is what a write cut short left for the next start.
            figures.cutShort += FilesOf(work).size() > first.size();
            if (!RunToEnd({saver, "recover", work})) {
                std::fprintf(stderr, "the saver could not finish what the kill cut short\n");
                return 2;
            }
        }
        const Files left = FilesOf(work);
        const fs::path keep = home / ("broken-" + std::to_string(trial));
        bool sound = EachFileOldOrNew(left, first, second, work, keep, figures);
        if (together)
            sound = OneWriteWhole(left, first, second, work, keep, figures) && sound;
        for (const auto& entry : left)
            figures.leftovers += first.count(entry.first) == 0;
        figures.survivors += sound;
    }

    std::printf(
        "%s%s: %ld trials, %ld survivors (%s), %ld files broken, %ld missing, %ld folders mixed; %ld "
        "temporary files left; one write takes about %ld us, %ld writes finished after the first in all "
        "trials\n",
        writer.c_str(), together ? " together" : "", figures.trials, figures.survivors,
        together ? "all files of one write and nothing else" : "every file old or new", figures.broken,
        figures.missing, figures.mixed, figures.leftovers, writeMicroseconds, figures.writes);
    if (together)
        std::printf("%ld trials left a write cut short for the next start to finish\n", figures.cutShort);
    const bool sound = figures.survivors == figures.trials;
    if (sound)
        fs::remove_all(home);
    else
        std::printf("broken files kept in %s\n", home.c_str());
    return sound ? 0 : 1;
}
