// Runs one test program in a TMPDIR of its own and, however the test ends,
// leaves nothing of it behind: the processes it left running are ended, then
// the System V semaphores and segments whose key files lie in that folder are
// removed, then the folder.
//
//   testsandbox PROGRAM [ARGUMENT...]
//
// The segments' keys are fixed and their key files live in TMPDIR, so a test
// must neither meet the machine's own objects nor leave one behind: a key is
// made of its file's inode, which comes back, and a later key file could meet
// a semaphore that a killed process left at 0, on which every lock waits.
//
// CTest ends a test that runs too long by killing this process alone. So the
// work is done by a second process (the keeper) that this one starts: it is
// the ancestor of everything the test starts, so orphans come to it, and it
// hears of this process's end (SIGTERM), ends the test (SIGTERM first, so
// QtTest names the function it hangs in) and cleans up all the same.
//
// Exits as the test did: its exit code, or its signal.

#include "ipckeyfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stopSignal = 0;
pid_t g_forwardTo = 0;

void forward(int signum)
{
    if (g_forwardTo > 0)
        ::kill(g_forwardTo, signum);
}

void noteStop(int signum)
{
    g_stopSignal = signum;
}

void onSignals(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(s, &sa, nullptr);
}

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

// The processes whose parent is pid, from /proc.
std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> found;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (dirent *e = ::readdir(proc)) {
        char *end = nullptr;
        const long candidate = std::strtol(e->d_name, &end, 10);
        if (candidate <= 0 || *end)
            continue;
        const std::string path = std::string("/proc/") + e->d_name + "/stat";
        FILE *f = std::fopen(path.c_str(), "r");
        if (!f)
            continue;
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        // "pid (comm) state ppid ...": comm may hold blanks and parentheses
        const char *close = std::strrchr(buf, ')');
        char state = 0;
        long ppid = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == pid)
            found.push_back(pid_t(candidate));
    }
    ::closedir(proc);
    return found;
}

std::string commandName(pid_t pid)
{
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r");
    if (!f)
        return "?";
    char buf[64] = {};
    if (!std::fgets(buf, sizeof buf, f))
        buf[0] = '\0';
    std::fclose(f);
    buf[std::strcspn(buf, "\n")] = '\0';
    return buf;
}

// Waits for the test; a stop request (this process's parent is gone, or a
// signal) is passed on to it, and after a grace period it is killed.
int waitForTest(pid_t test)
{
    bool asked = false;
    timespec askedAt{};
    for (;;) {
        // Orphans come to us while the test runs (a driver whose server the
        // test killed): reaped at once, so the test sees them gone.
        int st = 0;
        pid_t r;
        while ((r = ::waitpid(-1, &st, WNOHANG)) > 0) {
            if (r == test)
                return st;
        }
        if (r == -1 && errno == ECHILD)
            return 0;
        if (g_stopSignal && !asked) {
            ::kill(test, g_stopSignal == SIGHUP ? SIGTERM : g_stopSignal);
            asked = true;
            ::clock_gettime(CLOCK_MONOTONIC, &askedAt);
        }
        if (asked) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - askedAt.tv_sec >= 10)
                ::kill(test, SIGKILL);
        }
        sleepMs(20);
    }
}

// Everything the test left running has come to us (we are the subreaper).
// What ends by itself soon (an X server told to stop, a sanitizer's
// symbolizer whose input closed) may; the rest is killed and reaped, until
// nothing is left.
void endLeftovers()
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    std::vector<pid_t> killed;
    for (;;) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        const std::vector<pid_t> left = childrenOf(::getpid());
        if (left.empty())
            return;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsedMs < 2000) {
            sleepMs(20);
            continue;
        }
        for (pid_t p : left) {
            if (std::find(killed.begin(), killed.end(), p) == killed.end()) {
                std::fprintf(stderr, "testsandbox: ending %d (%s), left running by the test\n", int(p),
                             commandName(p).c_str());
                killed.push_back(p);
            }
            ::kill(p, SIGKILL);
        }
        if (elapsedMs > 30000) {
            std::fprintf(stderr, "testsandbox: processes still left after 30 s\n");
            return;
        }
        sleepMs(20);
    }
}

int g_ipcRemoved = 0;

int removeIpcOfFile(const char *path, const struct stat *, int type, FTW *)
{
    if (type == FTW_D || type == FTW_DNR) {
        ::chmod(path, S_IRWXU); // a test may have left a folder read-only
        return 0;
    }
    if (type == FTW_F)
        g_ipcRemoved += testsupport::removeIpcOfKeyFile(path);
    return 0;
}

int removeEntry(const char *path, const struct stat *, int type, FTW *)
{
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

void cleanUp(const std::string &dir)
{
    ::nftw(dir.c_str(), removeIpcOfFile, 32, FTW_PHYS);
    if (g_ipcRemoved > 0)
        std::fprintf(stderr, "testsandbox: removed %d System V objects the test left\n", g_ipcRemoved);
    ::nftw(dir.c_str(), removeEntry, 32, FTW_PHYS | FTW_DEPTH);
}

// The keeper: runs the test, then cleans up; writes the test's wait status
// to report.
[[noreturn]] void keep(pid_t sandbox, const std::string &dir, char **argv, int report)
{
    onSignals(noteStop);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != sandbox)
        g_stopSignal = SIGTERM; // gone already
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    const pid_t test = ::fork();
    if (test == 0) {
        ::close(report);
        onSignals(SIG_DFL);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setenv("TMPDIR", dir.c_str(), 1);
        ::execvp(argv[0], argv);
        std::fprintf(stderr, "testsandbox: cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    if (test > 0)
        status = waitForTest(test);
    else
        status = 127 << 8;
    endLeftovers();
    cleanUp(dir);
    if (::write(report, &status, sizeof status) != ssize_t(sizeof status))
        ::_exit(1);
    ::_exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: testsandbox PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const char *base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/testsandbox-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "testsandbox: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
        return 2;
    }
    // Other users may pass through (a test's PostgreSQL cluster runs as
    // postgres in a folder of the test's), not list it.
    ::chmod(dir.c_str(), 0711);
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        std::perror("testsandbox: pipe");
        return 2;
    }
    const pid_t sandbox = ::getpid();
    const pid_t keeper = ::fork();
    if (keeper == -1) {
        std::perror("testsandbox: fork");
        return 2;
    }
    if (keeper == 0) {
        ::close(pipefd[0]);
        keep(sandbox, dir, argv + 1, pipefd[1]);
    }
    ::close(pipefd[1]);
    g_forwardTo = keeper;
    onSignals(forward);

    int status = 0;
    ssize_t got = 0;
    while ((got = ::read(pipefd[0], &status, sizeof status)) == -1 && errno == EINTR) {
    }
    while (::waitpid(keeper, nullptr, 0) == -1 && errno == EINTR) {
    }
    if (got != ssize_t(sizeof status))
        return 2;
    if (WIFSIGNALED(status)) {
        const int signum = WTERMSIG(status);
        std::signal(signum, SIG_DFL);
        ::raise(signum);
        return 128 + signum;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
