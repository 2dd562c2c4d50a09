#ifndef SCADA_IPCKEYFILE_H
#define SCADA_IPCKEYFILE_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

namespace testsupport {

// Whether the file name is one of Qt's key files: its prefix, the key's
// letters, then the key's SHA-1 in hex ("qipc_systemsem_tagmirror1a2b...").
inline bool isQtKeyFileName(const char *name)
{
    static const char *const prefixes[] = {"qipc_sharedmemory_", "qipc_systemsem_"};
    for (const char *prefix : prefixes) {
        const size_t p = std::strlen(prefix);
        if (std::strncmp(name, prefix, p) != 0)
            continue;
        const size_t n = std::strlen(name);
        if (n < p + 40)
            return false;
        for (size_t i = p; i < n - 40; ++i) {
            const char c = name[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
        }
        for (size_t i = n - 40; i < n; ++i) {
            const char c = name[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return false;
        }
        return true;
    }
    return false;
}

namespace detail {

// The fields of /proc/PID/stat after "pid (comm)", read into buf; null when
// there is no such process. The command name may hold blanks and parentheses.
inline const char *procStatFields(long pid, char *buf, size_t size)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return nullptr;
    const size_t n = std::fread(buf, 1, size - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char *close = std::strrchr(buf, ')');
    return close ? close + 1 : nullptr;
}

// Whether pid is a running process (not a zombie) that started no later than
// time (seconds since the epoch): a pid handed out again since then belongs
// to a process that never used the object.
inline bool runningSince(pid_t pid, time_t time)
{
    if (pid <= 0 || (::kill(pid, 0) == -1 && errno == ESRCH))
        return false;
    char buf[1024];
    const char *fields = procStatFields(pid, buf, sizeof buf);
    // "state ... starttime" (field 22, clock ticks after boot)
    char state = 0;
    unsigned long long startTicks = 0;
    if (!fields
        || std::sscanf(fields, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                       &state, &startTicks)
               != 2)
        return true;
    if (state == 'Z' || state == 'X')
        return false;
    long long bootTime = -1;
    if (FILE *s = std::fopen("/proc/stat", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, s))
            if (std::sscanf(line, "btime %lld", &bootTime) == 1)
                break;
        std::fclose(s);
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticks <= 0)
        return true;
    // a second's slack: both times are rounded
    return bootTime + (long long)(startTicks / (unsigned long long)ticks) <= (long long)time + 1;
}

} // namespace detail

// Removes what a test left under the key of one of Qt's key files (ftok() of
// it, as Qt keys them), and nothing another process still uses: a key keeps
// only part of the file's inode, so it may name a parallel test's objects, or
// a running plant's. The segment goes when nobody is attached to it; the
// semaphore when the process that last used it is gone (or is this one, which
// is done with it). Plain files are no key files: left alone. Returns how
// many objects were removed. Plain POSIX: the test sandbox uses it too.
inline int removeIpcOfKeyFile(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    if (!isQtKeyFileName(slash ? slash + 1 : path))
        return 0;
    const key_t key = ::ftok(path, 'Q');
    if (key == -1)
        return 0;
    int removed = 0;
    const int sem = ::semget(key, 0, 0);
    semid_ds semInfo{};
    if (sem != -1 && ::semctl(sem, 0, IPC_STAT, &semInfo) == 0) {
        const time_t lastUse = semInfo.sem_otime > semInfo.sem_ctime ? semInfo.sem_otime : semInfo.sem_ctime;
        bool inUse = false;
        for (unsigned long i = 0; i < semInfo.sem_nsems && !inUse; ++i) {
            const int last = ::semctl(sem, int(i), GETPID);
            inUse = last > 0 && pid_t(last) != ::getpid() && detail::runningSince(pid_t(last), lastUse);
        }
        if (!inUse && ::semctl(sem, 0, IPC_RMID) == 0)
            ++removed;
    }
    const int shm = ::shmget(key, 0, 0);
    shmid_ds shmInfo{};
    if (shm != -1 && ::shmctl(shm, IPC_STAT, &shmInfo) == 0 && shmInfo.shm_nattch == 0
        && ::shmctl(shm, IPC_RMID, nullptr) == 0)
        ++removed;
    return removed;
}

} // namespace testsupport

#endif
