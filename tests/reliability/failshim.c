// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// LD_PRELOAD library that fails a chosen call of a chosen libc function, for tests of what a writer leaves
// on disk when the system refuses it. Configured by the environment:
//   TABULARI_FAIL_CALL   write, pwrite, fsync, fdatasync, rename, renameat, linkat or open (each name also
//                        covers its 64-bit and *at variants: open covers open64, openat, openat64, creat)
//   TABULARI_FAIL_AT     N: the N-th call of that function after arming fails (from 1); 0 or unset: none
//   TABULARI_FAIL_ERRNO  ENOSPC, EIO, EPERM or a number (default EIO)
//   TABULARI_FAIL_EVERY  1: the N-th call and every later one fail
//   TABULARI_FAIL_ARMED  1: counting starts with the program; otherwise when it calls tabulari_fault_arm()
//   TABULARI_FAIL_REPORT a file that gets one line "name count" per function when counting stops
//                        (tabulari_fault_disarm(), or the end of the program)
//   TABULARI_FAIL_PATH   only calls of fsync, fdatasync and write on a file whose path holds this text count
//                        and fail
//   TABULARI_FAIL_NOPAUSE 1: sleeping returns at once while counting, so that a writer retrying a refused
//                        open 300 times with pauses between the attempts costs the test no time
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

// The values index both kNames and g_calls, so a new entry needs its name at the same position in
// kNames. kCallCount has to stay last, because it sizes both arrays.
enum Call { kWrite, kPwrite, kFsync, kFdatasync, kRename, kRenameat, kLinkat, kOpen, kCallCount };

static const char* const kNames[kCallCount] = {"write",  "pwrite",   "fsync",  "fdatasync",
                                               "rename", "renameat", "linkat", "open"};

// Gates counting, failing and the skipping of sleeps. It starts at 0, so calls made before arming
// are forwarded uncounted.
static int g_armed;
// Calls since the last arming, refused ones included. Variants share a slot: a pwrite followed by
// a pwrite64 brings kPwrite to 2.
static long g_calls[kCallCount];

// Gives -1 for a null or unknown name. No enum value equals that, so an unset TABULARI_FAIL_CALL
// makes nothing fail.
static int CallOf(const char* name)
{
    for (int call = 0; call < kCallCount; ++call)
        if (name != NULL && strcmp(name, kNames[call]) == 0)
            return call;
    return -1;
}

static int ChosenErrno(void)
{
    const char* text = getenv("TABULARI_FAIL_ERRNO");
    if (text == NULL || strcmp(text, "EIO") == 0)
        return EIO;
    if (strcmp(text, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(text, "EPERM") == 0)
        return EPERM;
    // Other text is taken as a decimal number, so "28" sets errno to 28.
    return atoi(text);
}

// Counts the call and says whether it is to fail; errno is then set.
static int ShouldFail(enum Call call)
{
    // Returning before the increment keeps calls made while disarmed from shifting which one is
    // the N-th.
    if (!g_armed)
        return 0;
    // Counted before the chosen function is looked at, so the report has figures for the other
    // functions too, even in a run that fails nothing.
    const long count = ++g_calls[call];
    if (CallOf(getenv("TABULARI_FAIL_CALL")) != (int)call)
        return 0;
    const char* at = getenv("TABULARI_FAIL_AT");
    const long n = at != NULL ? atol(at) : 0;
    const char* every = getenv("TABULARI_FAIL_EVERY");
    // With N = 3 only the third call fails; with TABULARI_FAIL_EVERY=1 the third, fourth and later
    // ones do. An unset or zero N fails none.
    const int failing = n > 0 && (count == n || (every != NULL && strcmp(every, "1") == 0 && count > n));
    if (failing)
        errno = ChosenErrno();
    return failing;
}

// Whether the file open as `fd` is one the calls are chosen on (TABULARI_FAIL_PATH).
static int OnChosenPath(int fd)
{
    const char* wanted = getenv("TABULARI_FAIL_PATH");
    if (wanted == NULL || *wanted == '\0')
        return 1;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    return strstr(path, wanted) != NULL;
}

static void* Next(const char* name)
{
    // RTLD_NEXT searches the libraries after this one, which finds the function being wrapped. An
    // ordinary lookup could return the wrapper itself and recurse without end.
    void* function = dlsym(RTLD_NEXT, name);
    if (function == NULL) {
        fprintf(stderr, "failshim: no %s to forward to\n", name);
        abort();
    }
    return function;
}

void tabulari_fault_arm(void)
{
    // Counts are cleared on each arming, so the next call is number 1 again and a second arming
    // starts a fresh count.
    memset(g_calls, 0, sizeof g_calls);
    g_armed = 1;
}

void tabulari_fault_disarm(void)
{
    // After an explicit disarm the call from the destructor stops here and does not rewrite the
    // report. A program that was never armed leaves no report either.
    if (!g_armed)
        return;
    // Cleared before the report is opened, so that calls made for the report itself are neither
    // counted nor refused.
    g_armed = 0;
    const char* path = getenv("TABULARI_FAIL_REPORT");
    FILE* report = path != NULL ? fopen(path, "w") : NULL;
    if (report == NULL)
        return;
    // Lines come in enum order and include functions that were never called, for example "linkat
    // 0".
    for (int call = 0; call < kCallCount; ++call)
        fprintf(report, "%s %ld\n", kNames[call], g_calls[call]);
    fclose(report);
}

// Runs when the library is loaded, before main, so that the program's own first calls are already
// counted.
__attribute__((constructor)) static void ArmAtStart(void)
{
    const char* armed = getenv("TABULARI_FAIL_ARMED");
    if (armed != NULL && strcmp(armed, "1") == 0)
        tabulari_fault_arm();
}

// Runs at a normal exit. A process ended by a signal or by _exit does not get here and writes no
// report.
__attribute__((destructor)) static void ReportAtEnd(void)
{
    tabulari_fault_disarm();
}

ssize_t write(int fd, const void* data, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL)
        real = (ssize_t(*)(int, const void*, size_t))Next("write");
    return OnChosenPath(fd) && ShouldFail(kWrite) ? -1 : real(fd, data, size);
}

#define PWRITE(name, offset_type)                                                                            \
    ssize_t name(int fd, const void* data, size_t size, offset_type offset)                                  \
    {                                                                                                        \
        static ssize_t (*real)(int, const void*, size_t, offset_type);                                       \
        if (real == NULL)                                                                                    \
            real = (ssize_t(*)(int, const void*, size_t, offset_type))Next(#name);                           \
        return ShouldFail(kPwrite) ? -1 : real(fd, data, size, offset);                                      \
    }
PWRITE(pwrite, off_t)
PWRITE(pwrite64, off64_t)

int fsync(int fd)
{
    static int (*real)(int);
    if (real == NULL)
        real = (int (*)(int))Next("fsync");
    return OnChosenPath(fd) && ShouldFail(kFsync) ? -1 : real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (real == NULL)
        real = (int (*)(int))Next("fdatasync");
    return OnChosenPath(fd) && ShouldFail(kFdatasync) ? -1 : real(fd);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (real == NULL)
        real = (int (*)(const char*, const char*))Next("rename");
    // On refusal both names stay as they were, since nothing is forwarded.
    return ShouldFail(kRename) ? -1 : real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static int (*real)(int, const char*, int, const char*);
    if (real == NULL)
        real = (int (*)(int, const char*, int, const char*))Next("renameat");
    return ShouldFail(kRenameat) ? -1 : real(fromDir, from, toDir, to);
}

// Counted as kRenameat, so TABULARI_FAIL_CALL=renameat covers a writer that uses either function.
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (real == NULL)
        real = (int (*)(int, const char*, int, const char*, unsigned int))Next("renameat2");
    return ShouldFail(kRenameat) ? -1 : real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (real == NULL)
        real = (int (*)(int, const char*, int, const char*, int))Next("linkat");
    return ShouldFail(kLinkat) ? -1 : real(fromDir, from, toDir, to, flags);
}

// The mode argument exists only when a file may be created.
static mode_t ModeOf(int flags, va_list arguments)
{
    // Reading an argument the caller did not pass is undefined, hence the test before va_arg.
    // O_TMPFILE shares bits with O_DIRECTORY, so the whole mask is compared; otherwise opening a
    // plain directory would look like creating a file.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// The mode is forwarded in every case, as 0 when the caller gave none, which open ignores if no
// file can be created. A refused open neither creates nor truncates the file.
#define OPEN(name)                                                                                           \
    int name(const char* path, int flags, ...)                                                               \
    {                                                                                                        \
        static int (*real)(const char*, int, ...);                                                           \
        if (real == NULL)                                                                                    \
            real = (int (*)(const char*, int, ...))Next(#name);                                              \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = ModeOf(flags, arguments);                                                        \
        va_end(arguments);                                                                                   \
        return ShouldFail(kOpen) ? -1 : real(path, flags, mode);                                             \
    }
OPEN(open)
OPEN(open64)

#define OPENAT(name)                                                                                         \
    int name(int dir, const char* path, int flags, ...)                                                      \
    {                                                                                                        \
        static int (*real)(int, const char*, int, ...);                                                      \
        if (real == NULL)                                                                                    \
            real = (int (*)(int, const char*, int, ...))Next(#name);                                         \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = ModeOf(flags, arguments);                                                        \
        va_end(arguments);                                                                                   \
        return ShouldFail(kOpen) ? -1 : real(dir, path, flags, mode);                                        \
    }
OPENAT(openat)
OPENAT(openat64)

int creat(const char* path, mode_t mode)
{
    static int (*real)(const char*, mode_t);
    if (real == NULL)
        real = (int (*)(const char*, mode_t))Next("creat");
    // Shares the count of the open family: an open followed by a creat are calls 1 and 2.
    return ShouldFail(kOpen) ? -1 : real(path, mode);
}

static int SkipsSleep(void)
{
    const char* skip = getenv("TABULARI_FAIL_NOPAUSE");
    // Needs g_armed as well as the variable, so pauses before arming and after disarming last
    // their full time.
    return g_armed && skip != NULL && strcmp(skip, "1") == 0;
}

int nanosleep(const struct timespec* duration, struct timespec* left)
{
    static int (*real)(const struct timespec*, struct timespec*);
    if (real == NULL)
        real = (int (*)(const struct timespec*, struct timespec*))Next("nanosleep");
    // 0 reports a completed sleep. `left` is not filled in, as it has meaning only after an
    // interrupted one.
    return SkipsSleep() ? 0 : real(duration, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration, struct timespec* left)
{
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
    if (real == NULL)
        real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))Next("clock_nanosleep");
    // This function returns its error number directly instead of setting errno, so 0 is success
    // here too, for relative and absolute times alike.
    return SkipsSleep() ? 0 : real(clock, flags, duration, left);
}
