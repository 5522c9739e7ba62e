// Runs one of the program's writers for the reliability tests, under the fault shim or until killed.
//   saver save TARGET CONTENT         SaveLines of CONTENT's lines onto TARGET
//   saver copy SOURCE TARGET          CopyFileBlocks
//   saver loop-save TARGET A B        SaveLines of A's lines, then B's, ... until killed
//   saver loop-copy A B TARGET        CopyFileBlocks of A, then B, ... until killed
// One save exits 0 when the writer reports success and 1 when it reports failure, after printing how
// many calls of each watched function it made when the fault shim is loaded. A loop prints one line per
// finished save. Usage errors exit 2.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

using namespace tabulari;

std::string ReadBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The shim's hooks, when it is loaded.
struct Shim {
    void (*arm)() = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "tabulari_fault_arm"));
    void (*disarm)() = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "tabulari_fault_disarm"));
    long (*calls)(const char*) = reinterpret_cast<long (*)(const char*)>(dlsym(RTLD_DEFAULT,
                                                                               "tabulari_fault_calls"));
};

int RunOnce(const std::function<bool()>& writer)
{
    const Shim shim;
    if (shim.arm != nullptr)
        shim.arm();
    const bool saved = writer();
    if (shim.disarm != nullptr) {
        shim.disarm();
        for (const char* name :
             {"write", "pwrite", "fsync", "fdatasync", "rename", "renameat", "linkat", "open"})
            std::printf("%s %ld\n", name, shim.calls(name));
    }
    return saved ? 0 : 1;
}

[[noreturn]] void Loop(const std::function<bool(bool)>& writer)
{
    for (bool first = true;; first = !first) {
        writer(first);
        std::printf("saved\n");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "save") {
        const TextList lines = SplitLines(ReadBytes(argv[3]));
        return RunOnce([&] { return SaveLines(lines, args[1]); });
    }
    if (args.size() == 3 && args[0] == "copy")
        return RunOnce([&] { return CopyFileBlocks(args[1], args[2]); });
    if (args.size() == 4 && args[0] == "loop-save") {
        const TextList first = SplitLines(ReadBytes(argv[3]));
        const TextList second = SplitLines(ReadBytes(argv[4]));
        Loop([&](bool one) { return SaveLines(one ? first : second, args[1]); });
    }
    if (args.size() == 4 && args[0] == "loop-copy")
        Loop([&](bool one) { return CopyFileBlocks(one ? args[1] : args[2], args[3]); });
    std::fprintf(stderr, "usage: saver save TARGET CONTENT | copy SOURCE TARGET | loop-save TARGET A B | "
                         "loop-copy A B TARGET\n");
    return 2;
}
