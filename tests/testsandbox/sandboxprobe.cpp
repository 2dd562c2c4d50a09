// A test program for the test sandbox to run: it leaves what a test leaves
// (IPC objects under Qt's key files or other keys, a process still running),
// waits for a process outside or for a signal, runs a while, hangs or ends as
// it is told, as its functions are named on the command line. What it made
// goes to the file $SANDBOXPROBE_REPORT, a line each: "pid N", "keeper N",
// "dir PATH", "ipcns NAMESPACE", "keyfile PATH", "sem ID", "shm ID",
// "left N", "private ID KEY" (an object left under another key), "waiting",
// "signal N".
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

void report(const QByteArray &line)
{
    QFile f(qEnvironmentVariable("SANDBOXPROBE_REPORT"));
    if (f.open(QIODevice::Append))
        f.write(line + '\n');
}

// The file Qt keys a QSharedMemory or QSystemSemaphore on key with.
QString qtKeyFile(const char *prefix, const QString &key)
{
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(prefix) + key
        + QLatin1String(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// For the signal handlers: the report, open before the signal comes.
int g_reportFd = -1;

void reportSignal(int signum)
{
    char line[16] = "signal ";
    int n = 7;
    if (signum >= 10)
        line[n++] = char('0' + signum / 10);
    line[n++] = char('0' + signum % 10);
    line[n++] = '\n';
    if (::write(g_reportFd, line, size_t(n)) < 0) {
    }
}

void exitBySignal(int signum)
{
    reportSignal(signum);
    ::_exit(100 + signum);
}

// Waits for a signal whose handler ends the process; after a minute
// (nobody sent it) it returns.
void awaitSignals(void (*handler)(int))
{
    g_reportFd = ::open(QFile::encodeName(qEnvironmentVariable("SANDBOXPROBE_REPORT")).constData(),
                        O_WRONLY | O_APPEND | O_CLOEXEC);
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT})
        ::sigaction(s, &sa, nullptr);
    report("waiting");
    for (int i = 0; i < 600; ++i)
        ::usleep(100000);
}

} // namespace

class SandboxProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        report("pid " + QByteArray::number(qint64(::getpid())));
        report("keeper " + QByteArray::number(qint64(::getppid())));
        report("dir " + QFile::encodeName(QDir::tempPath()));
        report("ipcns " + QFile::symLinkTarget(QStringLiteral("/proc/self/ns/ipc")).toLatin1());
    }

    // A semaphore this process used last and a segment nobody is attached
    // to, each under a Qt key file, and a process left running.
    void leaveObjects()
    {
        const QByteArray semFile = QFile::encodeName(qtKeyFile("qipc_systemsem_", QStringLiteral("probe")));
        const QByteArray shmFile = QFile::encodeName(qtKeyFile("qipc_sharedmemory_", QStringLiteral("probe")));
        QVERIFY(touch(QFile::decodeName(semFile)) && touch(QFile::decodeName(shmFile)));
        const int sem = ::semget(::ftok(semFile.constData(), 'Q'), 1, 0600 | IPC_CREAT | IPC_EXCL);
        QVERIFY(sem != -1);
        report("sem " + QByteArray::number(sem));
        QCOMPARE(::semctl(sem, 0, SETVAL, 1), 0);
        const int shm = ::shmget(::ftok(shmFile.constData(), 'Q'), 4096, 0600 | IPC_CREAT | IPC_EXCL);
        QVERIFY(shm != -1);
        report("shm " + QByteArray::number(shm));
        qint64 left = 0;
        QVERIFY(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("300")}, QString(), &left));
        report("left " + QByteArray::number(left));
    }

    // Key files for a process outside to use (two plain files and two of
    // Qt's), then waits until it says go ($SANDBOXPROBE_GO exists).
    void awaitOutside()
    {
        const QStringList files{QDir::tempPath() + QStringLiteral("/plain-key"),
                                qtKeyFile("qipc_sharedmemory_", QStringLiteral("outside")),
                                qtKeyFile("qipc_systemsem_", QStringLiteral("outside")),
                                QDir::tempPath() + QStringLiteral("/plain-unused")};
        for (const QString &file : files) {
            QVERIFY(touch(file));
            report("keyfile " + QFile::encodeName(file));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(qEnvironmentVariable("SANDBOXPROBE_GO")), 120000);
    }

    // What a test leaves outside Qt's key files: a segment of no key and a
    // semaphore keyed by a plain file.
    void leaveOthers()
    {
        const int shm = ::shmget(IPC_PRIVATE, 4096, 0600 | IPC_CREAT);
        QVERIFY(shm != -1);
        report("private " + QByteArray::number(shm) + " 0x00000000");
        const QString plain = QDir::tempPath() + QStringLiteral("/plain-key");
        QVERIFY(touch(plain));
        const key_t key = ::ftok(QFile::encodeName(plain).constData(), 'Q');
        const int sem = ::semget(key, 1, 0600 | IPC_CREAT | IPC_EXCL);
        QVERIFY(sem != -1);
        report("private " + QByteArray::number(sem) + " 0x" + QByteArray::number(quint32(key), 16).rightJustified(8, '0'));
    }

    void runAWhile() { QTest::qWait(qEnvironmentVariableIntValue("SANDBOXPROBE_RUN_MS")); }

    // SIGTERM or SIGINT ends the probe with status 100 + the signal.
    void awaitSignal()
    {
        awaitSignals(exitBySignal);
        QFAIL("no signal came");
    }

    // SIGTERM and SIGINT are noted and change nothing: the probe runs on.
    void ignoreSignals()
    {
        awaitSignals(reportSignal);
    }

    // Ends as $SANDBOXPROBE_END says: "exit N", or "signal N" (no core).
    void end()
    {
        const QStringList how = qEnvironmentVariable("SANDBOXPROBE_END").split(QLatin1Char(' '));
        if (how.size() != 2)
            QSKIP("ends only when told how");
        const int n = how.at(1).toInt();
        if (how.first() == QLatin1String("exit"))
            ::_exit(n);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(n, SIG_DFL);
        ::raise(n);
        QFAIL("still here after the signal");
    }

    void hang()
    {
        if (qEnvironmentVariableIsEmpty("SANDBOXPROBE_HANG"))
            QSKIP("hangs only when asked to");
        for (;;)
            ::pause();
    }
};

QTEST_GUILESS_MAIN(SandboxProbe)
#include "sandboxprobe.moc"
