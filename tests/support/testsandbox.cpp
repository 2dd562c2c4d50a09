// Runs one test program in a TMPDIR of its own and, however the test ends,
// leaves nothing of it behind: the processes it left running are ended, then
// the System V semaphores and segments keyed by Qt's key files in that folder
// that nobody uses any more (ipckeyfile.h), then the folder.
//
//   testsandbox [--timeout SECONDS] PROGRAM [ARGUMENT...]
//
// SECONDS is CTest's bound for the test (10 at least). Shortly before it the
// test is ended with SIGTERM, so QtTest names the function it hangs in while
// CTest still reads its output; QtTest's own watchdog counts from each
// function's start and fires too late for a function that started late. The
// signal goes to the outermost QtTest programs of the test's tree, so it
// reaches one behind a wrapper that does not pass it on (xvfb-run); the same
// holds for a SIGTERM or SIGINT sent to the sandbox.
//
// The segments' keys are fixed and their key files live in TMPDIR, so a test
// must neither meet the machine's own objects nor leave one behind: a key is
// made of its file's inode, which comes back, and a later key file could meet
// a semaphore that a killed process left at 0, on which every lock waits.
//
// CTest ends a test that runs too long by stopping this process and killing
// it with every process below it, after it has stopped reading the output.
// So the work is done by a keeper that is not below it: a grandchild whose
// parent has gone at once. The keeper runs the test (and is the subreaper of
// everything the test starts), hears through a pipe when this process is
// gone, then ends the test and cleans up all the same; what it writes then
// goes nowhere, and a write to the closed pipe is no reason to die.
//
// Where it may (as root), the sandbox gives the test an IPC namespace of its
// own: a key keeps only part of its file's inode, and inodes come back at
// once, so a test's key could otherwise meet a parallel test's or a running
// plant's objects; and what the test leaves in the kernel goes with the
// namespace. There, once the test's processes are gone, every semaphore and
// segment still there fails the test: a lock left at 0 would hang a plant.
// TESTSANDBOX_IPC=shared keeps the caller's namespace (to look at a test's
// objects from outside, or to test the clean-up itself).
//
// Exits as the test did: its exit code, or its signal; 1 when it passed but
// left System V objects in a namespace of its own.

#include "ipckeyfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stopSignal = 0;
volatile sig_atomic_t g_pendingSignal = 0;
volatile pid_t g_forwardTo = 0;

void forward(int signum)
{
    if (g_forwardTo > 0)
        ::kill(g_forwardTo, signum);
    else
        g_pendingSignal = signum;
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

long long nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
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
        char buf[1024];
        const char *fields = testsupport::detail::procStatFields(candidate, buf, sizeof buf);
        char state = 0;
        long ppid = 0;
        if (fields && std::sscanf(fields, " %c %ld", &state, &ppid) == 2 && ppid == pid)
            found.push_back(pid_t(candidate));
    }
    ::closedir(proc);
    return found;
}

// Whether pid runs a QtTest program: one that has Qt's test library mapped.
bool isQtTestProgram(pid_t pid)
{
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
    if (!f)
        return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::strstr(line, "/libQt5Test.so") != nullptr;
    std::fclose(f);
    return found;
}

// The processes a signal that ends the test goes to: the outermost QtTest
// programs of its tree, whose handler names the function; the test itself
// when it holds none (not started yet, or no QtTest program at all).
std::vector<pid_t> endTargets(pid_t test)
{
    std::vector<pid_t> targets;
    std::vector<pid_t> todo{test};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        if (isQtTestProgram(p)) {
            targets.push_back(p);
            continue;
        }
        const std::vector<pid_t> children = childrenOf(p);
        todo.insert(todo.end(), children.begin(), children.end());
    }
    if (targets.empty())
        targets.push_back(test);
    return targets;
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

// When and how the test is ended if it does not end by itself.
struct Bound
{
    // A shorter bound leaves the test no time to run before it is ended.
    static constexpr long MinSeconds = 10;
    long long startedMs = 0;
    long long timeoutMs = 0; // CTest's bound; 0: none given
    // Before CTest's bound: a tenth of it, 2 to 60 s. Two thirds of it are
    // the test's to end (QtTest has gdb print the stack, then names the
    // function), the rest is the clean-up's.
    long long marginMs() const { return std::min(60000LL, std::max(2000LL, timeoutMs / 10)); }
};

// Waits for the test. It is asked to end (SIGTERM, or the signal this
// process was sent) when a signal comes, when the sandbox is gone, or
// shortly before CTest's bound; after a grace period it is killed. *hurry:
// what is left must go at once, CTest's bound is near or past.
int waitForTest(pid_t test, int lifeFd, const Bound &bound, bool *hurry)
{
    long long killAtMs = -1;
    bool sandboxGone = false;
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
        const long long now = nowMs();
        if (killAtMs < 0) {
            int signum = 0;
            long long graceMs = 10000;
            if (g_stopSignal) {
                signum = g_stopSignal == SIGHUP ? SIGTERM : g_stopSignal;
            } else if (sandboxGone) {
                // CTest's bound has passed: nobody reads what the test says
                signum = SIGTERM;
                graceMs = 2000;
                *hurry = true;
            } else if (bound.timeoutMs > 0 && now - bound.startedMs >= bound.timeoutMs - bound.marginMs()) {
                std::fprintf(stderr, "testsandbox: ending the test, %lld s into its %lld s bound\n",
                             (now - bound.startedMs) / 1000, bound.timeoutMs / 1000);
                signum = SIGTERM;
                graceMs = bound.marginMs() * 2 / 3;
                *hurry = true;
            }
            if (signum) {
                for (pid_t target : endTargets(test)) {
                    if (target != test)
                        std::fprintf(stderr, "testsandbox: signal %d to %d (%s), the QtTest program under the test\n",
                                     signum, int(target), commandName(target).c_str());
                    ::kill(target, signum);
                }
                killAtMs = now + graceMs;
            }
        } else if (now >= killAtMs) {
            ::kill(test, SIGKILL);
        }
        // A tick, or less when the sandbox goes; once gone, its pipe stays
        // readable for good and is watched no more.
        if (!sandboxGone) {
            pollfd p{lifeFd, POLLIN, 0};
            char c;
            if (::poll(&p, 1, 20) > 0 && ((p.revents & (POLLHUP | POLLERR)) || ::read(lifeFd, &c, 1) == 0))
                sandboxGone = true;
        } else {
            sleepMs(20);
        }
    }
}

// Everything the test left running has come to us (we are the subreaper).
// What ends by itself soon (an X server told to stop, a sanitizer's
// symbolizer whose input closed) may, unless we hurry; the rest is killed
// and reaped, until nothing is left.
void endLeftovers(bool hurry)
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
        if (!hurry && elapsedMs < 2000) {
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

// The System V semaphores and segments of this process's IPC namespace, a
// line each on stderr; how many.
int reportIpcObjectsLeft()
{
    static const struct
    {
        const char *kind;
        const char *list;
    } lists[] = {{"semaphore", "/proc/sysvipc/sem"}, {"segment", "/proc/sysvipc/shm"}};
    int count = 0;
    for (const auto &[kind, list] : lists) {
        FILE *f = std::fopen(list, "r");
        if (!f) {
            std::fprintf(stderr, "testsandbox: cannot list the %ss left: %s\n", kind, std::strerror(errno));
            ++count; // unchecked is no pass
            continue;
        }
        char line[512];
        bool header = true;
        while (std::fgets(line, sizeof line, f)) {
            int key = 0;
            int id = 0;
            if (std::exchange(header, false) || std::sscanf(line, "%d %d", &key, &id) != 2)
                continue;
            std::fprintf(stderr, "testsandbox: the test left a %s: id %d, key 0x%08x\n", kind, id, unsigned(key));
            ++count;
        }
        std::fclose(f);
    }
    return count;
}

// The keeper: runs the test, then cleans up; writes its own pid, then the
// test's wait status, to report.
[[noreturn]] void keep(const std::string &dir, char **argv, int report, int lifeFd, const Bound &bound)
{
    // A line to a pipe nobody reads any more must not end the clean-up; the
    // test gets the disposition the sandbox was started with.
    struct sigaction pipeWas {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &pipeWas);
    onSignals(noteStop);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The keeper joins it too, so its clean-up sees what the test left.
    const char *ipc = std::getenv("TESTSANDBOX_IPC");
    // not allowed: the caller's, where only the key files' objects are known
    const bool ownIpc = !(ipc && std::strcmp(ipc, "shared") == 0) && ::unshare(CLONE_NEWIPC) == 0;
    const pid_t self = ::getpid();
    if (::write(report, &self, sizeof self) != ssize_t(sizeof self))
        g_stopSignal = SIGTERM; // the sandbox is gone already

    const pid_t test = ::fork();
    if (test == 0) {
        ::close(report);
        ::close(lifeFd);
        onSignals(SIG_DFL);
        ::sigaction(SIGPIPE, &pipeWas, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
        ::setenv("TMPDIR", dir.c_str(), 1);
        ::execvp(argv[0], argv);
        std::fprintf(stderr, "testsandbox: cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    bool hurry = false;
    if (test > 0)
        status = waitForTest(test, lifeFd, bound, &hurry);
    else
        status = 127 << 8;
    endLeftovers(hurry);
    // Nothing of the test runs any more: whatever is left here, it left.
    if (ownIpc) {
        const int left = reportIpcObjectsLeft();
        if (left > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::fprintf(stderr, "testsandbox: the test passed but left %d System V objects: failed\n", left);
            status = 1 << 8;
        }
    }
    cleanUp(dir);
    const ssize_t n = ::write(report, &status, sizeof status);
    ::_exit(n == ssize_t(sizeof status) ? 0 : 1);
}

// Reads one value whole; false at the end of the pipe.
template<typename T>
bool readAll(int fd, T *value)
{
    char *to = reinterpret_cast<char *>(value);
    size_t got = 0;
    while (got < sizeof *value) {
        const ssize_t n = ::read(fd, to + got, sizeof *value - got);
        if (n == -1 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Bound bound;
    bound.startedMs = nowMs();
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        char *end = nullptr;
        const long seconds = std::strtol(argv[2], &end, 10);
        if (!end || *end || seconds <= 0) {
            std::fprintf(stderr, "testsandbox: --timeout takes a number of seconds, not \"%s\"\n", argv[2]);
            return 2;
        }
        if (seconds < Bound::MinSeconds) {
            std::fprintf(stderr,
                         "testsandbox: --timeout %ld is too short: the test is ended 2 s or more before its bound, "
                         "so give it %ld s at least\n",
                         seconds, Bound::MinSeconds);
            return 2;
        }
        bound.timeoutMs = seconds * 1000LL;
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: testsandbox [--timeout SECONDS] PROGRAM [ARGUMENT...]\n");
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
    int report[2];
    int life[2];
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(life, O_CLOEXEC) != 0) {
        std::perror("testsandbox: pipe");
        ::rmdir(dir.c_str());
        return 2;
    }
    onSignals(forward);
    const pid_t middle = ::fork();
    if (middle == -1) {
        std::perror("testsandbox: fork");
        ::rmdir(dir.c_str());
        return 2;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::close(life[1]);
        onSignals(SIG_DFL);
        // The keeper, in a session of its own and with its parent gone at
        // once, is outside the sandbox's tree and process group: a kill of
        // either leaves it to clean up.
        ::setsid();
        const pid_t keeper = ::fork();
        if (keeper == 0)
            keep(dir, argv + first, report[1], life[0], bound);
        ::_exit(keeper == -1 ? 1 : 0);
    }
    ::close(report[1]);
    ::close(life[0]);
    int middleStatus = 0;
    while (::waitpid(middle, &middleStatus, 0) == -1 && errno == EINTR) {
    }
    pid_t keeper = 0;
    if (!readAll(report[0], &keeper)) {
        std::fprintf(stderr, "testsandbox: the keeper did not start\n");
        ::rmdir(dir.c_str());
        return 2;
    }
    g_forwardTo = keeper;
    if (g_pendingSignal)
        ::kill(keeper, g_pendingSignal);

    int status = 0;
    if (!readAll(report[0], &status))
        return 2;
    if (WIFSIGNALED(status)) {
        const int signum = WTERMSIG(status);
        std::signal(signum, SIG_DFL);
        ::raise(signum);
        return 128 + signum;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
