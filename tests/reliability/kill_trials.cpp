// Kills a writer with SIGKILL at random moments while it rewrites one file again and again with two
// contents in turn, and checks that the file left behind is exactly one of them.
//   kill_trials SAVER save|copy TRIALS [SEED]
// Prints the trials, the survivors (old or new content), the broken or missing files and the temporary
// files left behind; exits 1 when any file was broken or missing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Lines(std::size_t bytes, const std::string& word)
{
    std::string text;
    for (std::size_t line = 0; text.size() < bytes; ++line)
        text += word + std::to_string(line) + " abcdefghijklmnopqrstuvwxyz\r\n";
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

// The saver rewriting the target in a loop; its standard output is `output`.
pid_t StartSaver(const std::vector<std::string>& arguments, int& output)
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

// Reads the saver's output up to its first finished save; false when it ended before one.
bool WaitForFirstSave(int output)
{
    char c = 0;
    while (::read(output, &c, 1) == 1)
        if (c == '\n')
            return true;
    return false;
}

long CountSaves(int output)
{
    long saves = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < got; ++i)
            saves += buffer[i] == '\n';
    return saves;
}

struct Figures {
    long trials = 0;
    long first = 0;
    long second = 0;
    long broken = 0;
    long missing = 0;
    long leftovers = 0;
    long saves = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (std::string(argv[2]) != "save" && std::string(argv[2]) != "copy")) {
        std::fprintf(stderr, "usage: kill_trials SAVER save|copy TRIALS [SEED]\n");
        return 2;
    }
    const std::string saver = argv[1];
    const bool copy = std::string(argv[2]) == "copy";
    const long trials = std::atol(argv[3]);
    std::mt19937_64 random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : std::random_device{}());

    std::string pattern = (fs::temp_directory_path() / "kill-trials-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 2;
    const fs::path home = pattern;
    const fs::path work = home / "work";
    const fs::path target = work / "target.txt";
    fs::create_directories(work);
    // Contents of different sizes spanning many blocks, so that a cut or a mix of the two shows.
    const std::string first = Lines(1 << 20, "first ");
    const std::string second = Lines(300 << 10, "second ");
    WriteRaw(home / "first.txt", first);
    WriteRaw(home / "second.txt", second);
    const std::vector<std::string> arguments =
        copy ? std::vector<std::string>{saver, "loop-copy", home / "first.txt", home / "second.txt", target}
             : std::vector<std::string>{saver, "loop-save", target, home / "first.txt", home / "second.txt"};

    // How long the saver takes for one save, so that the kills spread over whole saves.
    int output = -1;
    const pid_t timing = StartSaver(arguments, output);
    if (timing < 0 || !WaitForFirstSave(output))
        return 2;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(timing, SIGKILL);
    ::waitpid(timing, nullptr, 0);
    const long timedSaves = CountSaves(output);
    ::close(output);
    const long saveMicroseconds = 1000000 / std::max(timedSaves, 1L);
    std::uniform_int_distribution<long> delay(0, 3 * saveMicroseconds);

    Figures figures;
    for (long trial = 0; trial < trials; ++trial) {
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path() != target) {
                ++figures.leftovers;
                fs::remove(entry.path());
            }
        }
        WriteRaw(target, first);
        const pid_t child = StartSaver(arguments, output);
        if (child < 0 || !WaitForFirstSave(output)) {
            std::fprintf(stderr, "the saver did not start\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        figures.saves += CountSaves(output);
        ::close(output);
        ++figures.trials;
        if (!fs::exists(target)) {
            ++figures.missing;
            continue;
        }
        const std::string left = ReadRaw(target);
        if (left == first) {
            ++figures.first;
        } else if (left == second) {
            ++figures.second;
        } else {
            ++figures.broken;
            fs::copy_file(target, home / ("broken-" + std::to_string(trial)));
        }
    }

    std::printf("%s: %ld trials, %ld survivors (%ld first content, %ld second), %ld broken, %ld missing; "
                "%ld temporary files left; one save takes about %ld us, %ld saves finished after the "
                "first in all trials\n",
                copy ? "CopyFileBlocks" : "SaveLines", figures.trials, figures.first + figures.second,
                figures.first, figures.second, figures.broken, figures.missing, figures.leftovers,
                saveMicroseconds, figures.saves);
    const bool sound = figures.broken == 0 && figures.missing == 0;
    if (sound)
        fs::remove_all(home);
    else
        std::printf("broken files kept in %s\n", home.c_str());
    return sound ? 0 : 1;
}
