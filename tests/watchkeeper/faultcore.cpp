// Plays the plant server under the watchdog: records each start, renews the
// heartbeat file as the server does (every 200 ms here), and shows, chosen by
// environment, the faults a healthy server never shows. The faults hit the
// first start only (no "-start"), so a restarted instance is healthy.
//
//   FAULTCORE_RECORD      file that gets "start\t<pid>\t<arg>..." at each start,
//                         "created\t<pid>" whenever a renewal finds no file,
//                         "flooded\t<pid>" after a flood
//   FAULTCORE_RENEWALS=k  stop renewing after k renewals (0: never write it)
//   FAULTCORE_ABORT_MS=t  abort after t ms
//   FAULTCORE_EXIT=c      exit with code c after the first renewal
//   FAULTCORE_EXIT_STARTS=k  ... in the first k starts (default 1), "-start"
//                         or not
//   FAULTCORE_FLOOD_MB=n  once the file FAULTCORE_FLOOD_GATE exists, write
//                         n MB to standard output and n MB to standard error
//
// Without "-uid" it renews nothing and only waits: a decoy under the name core.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string recordPath;

void record(const std::string &line)
{
    if (recordPath.empty())
        return;
    FILE *f = std::fopen(recordPath.c_str(), "a");
    if (!f)
        return;
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

long envNumber(const char *name, long fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string heartbeatFolder()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string folder = config && *config ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
    ::mkdir(folder.c_str(), 0700);
    folder += "/Halvoren";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// Starts recorded so far, this one included.
long startCount()
{
    FILE *f = recordPath.empty() ? nullptr : std::fopen(recordPath.c_str(), "r");
    if (!f)
        return 1;
    long n = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, f))
        n += std::strncmp(line, "start\t", 6) == 0 ? 1 : 0;
    std::fclose(f);
    return n;
}

void renew(const std::string &path, const std::string &pid)
{
    const bool missing = ::access(path.c_str(), F_OK) != 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        ::close(fd);
    // after the file is there: a reader of the record may rely on it
    if (missing && fd >= 0)
        record("created\t" + pid);
}

void flood(long megabytes)
{
    const std::vector<char> block(1 << 20, 'x');
    for (int fd : {1, 2}) {
        for (long i = 0; i < megabytes; ++i) {
            size_t done = 0;
            while (done < block.size()) {
                const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
                if (n <= 0)
                    return;
                done += size_t(n);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *recordEnv = std::getenv("FAULTCORE_RECORD");
    recordPath = recordEnv ? recordEnv : "";
    const std::string pid = std::to_string(::getpid());

    std::string startLine = "start\t" + pid;
    std::string uid;
    bool restarted = false;
    for (int i = 1; i < argc; ++i) {
        startLine += std::string("\t") + argv[i];
        if (std::strcmp(argv[i], "-uid") == 0 && i + 1 < argc)
            uid = argv[i + 1];
        if (std::strcmp(argv[i], "-start") == 0)
            restarted = true;
    }
    if (uid.empty()) {
        for (;;)
            ::pause();
    }
    record(startLine);

    const bool faulty = !restarted;
    const long renewals = faulty ? envNumber("FAULTCORE_RENEWALS", -1) : -1;
    const long abortMs = faulty ? envNumber("FAULTCORE_ABORT_MS", -1) : -1;
    const long exitCode = startCount() <= envNumber("FAULTCORE_EXIT_STARTS", 1) || faulty
                              ? envNumber("FAULTCORE_EXIT", -1)
                              : -1;
    long floodMb = faulty ? envNumber("FAULTCORE_FLOOD_MB", 0) : 0;
    const char *gate = std::getenv("FAULTCORE_FLOOD_GATE");

    // An abort leaves no core file (it would land beside the watchdog as "core").
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    const std::string path = heartbeatFolder() + "/" + uid;
    const auto begin = std::chrono::steady_clock::now();
    long renewed = 0;
    for (;;) {
        if (renewals < 0 || renewed < renewals) {
            renew(path, pid);
            ++renewed;
        }
        if (exitCode >= 0)
            return int(exitCode);
        if (floodMb > 0 && gate && ::access(gate, F_OK) == 0) {
            flood(floodMb);
            floodMb = 0;
            record("flooded\t" + pid);
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        if (abortMs >= 0 && elapsed.count() >= abortMs)
            std::abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(abortMs >= 0 ? 20 : 200));
    }
}
