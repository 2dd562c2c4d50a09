// A test program for the test sandbox to run: it leaves what a test leaves
// (IPC objects under Qt's key files, a process still running), waits for a
// process outside, runs a while or hangs, as its functions are named on the
// command line. What it made goes to the file $SANDBOXPROBE_REPORT, a line
// each: "pid N", "keeper N", "dir PATH", "ipcns NAMESPACE", "keyfile PATH",
// "sem ID", "shm ID", "left N".
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/ipc.h>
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

    // Key files for a process outside to use (a plain file and two of Qt's),
    // then waits until it says go ($SANDBOXPROBE_GO exists).
    void awaitOutside()
    {
        const QStringList files{QDir::tempPath() + QStringLiteral("/plain-key"),
                                qtKeyFile("qipc_sharedmemory_", QStringLiteral("outside")),
                                qtKeyFile("qipc_systemsem_", QStringLiteral("outside"))};
        for (const QString &file : files) {
            QVERIFY(touch(file));
            report("keyfile " + QFile::encodeName(file));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(qEnvironmentVariable("SANDBOXPROBE_GO")), 120000);
    }

    void runAWhile() { QTest::qWait(qEnvironmentVariableIntValue("SANDBOXPROBE_RUN_MS")); }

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
