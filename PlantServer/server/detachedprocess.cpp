#include "detachedprocess.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace plantserver {

namespace {

std::vector<char *> pointers(QByteArrayList &strings)
{
    std::vector<char *> list;
    list.reserve(size_t(strings.size()) + 1);
    for (QByteArray &s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Reads exactly size bytes; fewer when the other end closed first.
ssize_t readFully(int fd, void *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, static_cast<char *>(buffer) + done, size - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

void writeFully(int fd, const void *buffer, size_t size)
{
    const char *p = static_cast<const char *>(buffer);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        size -= size_t(n);
    }
}

} // namespace

bool startDetachedProgram(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment, qint64 *pid)
{
    if (program.isEmpty())
        return false;
    QByteArrayList args{QFile::encodeName(program)};
    for (const QString &a : arguments)
        args << a.toLocal8Bit();
    std::vector<char *> argv = pointers(args);
    QByteArrayList env;
    for (const QString &entry : environment.toStringList())
        env << entry.toLocal8Bit();
    std::vector<char *> envList = pointers(env);
    char **envp = environment.isEmpty() ? environ : envList.data();

    // The middle process writes the program's PID; the program writes errno
    // only when its exec fails. The pipe closes on a successful exec.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle == -1) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here on.
        ::close(channel[0]);
        ::setsid();
        const pid_t child = ::_Fork(); // no fork handlers to run
        if (child == 0) {
            ::execve(argv.front(), argv.data(), envp);
            const int error = errno;
            writeFully(channel[1], &error, sizeof error);
            ::_exit(127);
        }
        writeFully(channel[1], &child, sizeof child);
        ::_exit(child == -1 ? 1 : 0);
    }
    ::close(channel[1]);
    pid_t child = -1;
    int execError = 0;
    const bool known = readFully(channel[0], &child, sizeof child) == ssize_t(sizeof child) && child > 0;
    const bool started = known && readFully(channel[0], &execError, sizeof execError) == 0;
    ::close(channel[0]);
    // the middle process ends at once; the program is left to the system
    while (::waitpid(middle, nullptr, 0) == -1 && errno == EINTR) {
    }
    if (started && pid)
        *pid = child;
    return started;
}

} // namespace plantserver
