// The test sandbox run as CTest runs it, on sandboxprobe: what a test left is
// gone however it ended, CTest's timeout included; what another process uses
// under the same keys stays; a test that hangs is named before CTest's bound.
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

namespace {

const QString Sandbox = QStringLiteral(SANDBOX);
const QString Probe = QStringLiteral(SANDBOXPROBE);
// The probe in this test's IPC namespace, where the test sees its objects.
const QString SharedIpc = QStringLiteral("TESTSANDBOX_IPC=shared");

// What sandboxprobe wrote to its report.
struct ProbeReport
{
    QMultiMap<QString, QString> lines;

    static ProbeReport read(const QString &path)
    {
        ProbeReport r;
        const QString text = QString::fromLocal8Bit(testsupport::readFile(path));
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            r.lines.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
        return r;
    }
    QString value(const char *what) const { return lines.value(QLatin1String(what)); }
    QStringList values(const char *what) const
    {
        QStringList v = lines.values(QLatin1String(what));
        std::reverse(v.begin(), v.end()); // in the order written
        return v;
    }
};

// Running, not a zombie nobody reaped (run by hand, the keeper's parent is
// the machine's init).
bool running(const QString &pid)
{
    if (pid.isEmpty() || ::kill(pid_t(pid.toLongLong()), 0) != 0)
        return false;
    const QByteArray stat = testsupport::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

bool semaphoreExists(int id)
{
    semid_ds info{};
    return ::semctl(id, 0, IPC_STAT, &info) == 0;
}

// Still there under its key, not merely waiting for its last user to detach.
bool segmentExists(int id, key_t key)
{
    shmid_ds info{};
    return ::shmctl(id, IPC_STAT, &info) == 0 && info.shm_perm.__key == key && !(info.shm_perm.mode & SHM_DEST);
}

// Nothing of the probe's run is left: its processes, the sandbox's keeper,
// the folder, the IPC objects it left (which it must have reported).
QStringList leftOf(const ProbeReport &r)
{
    QStringList left;
    for (const char *what : {"pid", "keeper", "left"})
        if (running(r.value(what)))
            left << QStringLiteral("%1 %2 still runs").arg(QLatin1String(what), r.value(what));
    if (QFileInfo::exists(r.value("dir")))
        left << QStringLiteral("folder %1").arg(r.value("dir"));
    if (r.value("sem").isEmpty() || semaphoreExists(r.value("sem").toInt()))
        left << QStringLiteral("semaphore %1").arg(r.value("sem"));
    shmid_ds info{};
    if (r.value("shm").isEmpty() || ::shmctl(r.value("shm").toInt(), IPC_STAT, &info) == 0)
        left << QStringLiteral("segment %1").arg(r.value("shm"));
    return left;
}

// A CTest project of one test: the probe under the sandbox.
struct CTestProject
{
    QTemporaryDir dir;
    QString reportFile() const { return dir.filePath(QStringLiteral("report.txt")); }

    bool write(const QStringList &sandboxArgs, const QStringList &functions, int timeout, const QStringList &env)
    {
        QStringList command{Sandbox};
        command << sandboxArgs << Probe << functions;
        for (QString &part : command)
            part = QLatin1Char('"') + part + QLatin1Char('"');
        QStringList environment = env;
        environment << QStringLiteral("SANDBOXPROBE_REPORT=") + reportFile() << SharedIpc;
        const QString text = QStringLiteral("add_test(probe %1)\nset_tests_properties(probe PROPERTIES TIMEOUT %2 "
                                            "ENVIRONMENT \"%3\")\n")
                                 .arg(command.join(QLatin1Char(' ')))
                                 .arg(timeout)
                                 .arg(environment.join(QLatin1Char(';')));
        return testsupport::writeFile(dir.filePath(QStringLiteral("CTestTestfile.cmake")), text.toUtf8());
    }
    // Runs ctest on it; its output.
    QString run()
    {
        QProcess ctest;
        ctest.setWorkingDirectory(dir.path());
        ctest.setProcessChannelMode(QProcess::MergedChannels);
        ctest.start(QStringLiteral(CTEST_COMMAND), {QStringLiteral("--output-on-failure")});
        if (!ctest.waitForFinished(testsupport::LongHangMs))
            return QStringLiteral("ctest did not end");
        return QString::fromLocal8Bit(ctest.readAll());
    }
};

} // namespace

class tst_TestSandbox : public QObject
{
    Q_OBJECT

private slots:
    void ownIpcNamespace();
    void cleanUpKeepsWhatOthersUse();
    void ctestTimeoutLeavesNothing();
    void hungFunctionIsNamed();
};

// Where it may, the sandbox gives its test an IPC namespace of its own: no
// key of the test's can meet another test's or a plant's objects.
void tst_TestSandbox::ownIpcNamespace()
{
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--ipc"), QStringLiteral("true")}) != 0)
        QSKIP("no IPC namespace of its own here (not root)");
    QTemporaryDir scratch;
    const QString reportFile = scratch.filePath(QStringLiteral("report.txt"));
    QProcess sandbox;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SANDBOXPROBE_REPORT"), reportFile);
    env.remove(SharedIpc.section(QLatin1Char('='), 0, 0));
    sandbox.setProcessEnvironment(env);
    sandbox.start(Sandbox, {Probe, QStringLiteral("runAWhile")});
    QVERIFY(sandbox.waitForFinished(testsupport::HangMs));
    QCOMPARE(sandbox.exitCode(), 0);
    const QString theirs = ProbeReport::read(reportFile).value("ipcns");
    QVERIFY(!theirs.isEmpty());
    QVERIFY(theirs != QFile::symLinkTarget(QStringLiteral("/proc/self/ns/ipc")));
}

// A process outside the test holds a segment (attached) and a semaphore
// under the keys of three files in the test's folder, a plain one and two of
// Qt's key files: after the test, all six are there, and what the test left
// under keys of its own is gone.
void tst_TestSandbox::cleanUpKeepsWhatOthersUse()
{
    QTemporaryDir scratch;
    const QString reportFile = scratch.filePath(QStringLiteral("report.txt"));
    const QString go = scratch.filePath(QStringLiteral("go"));
    QProcess sandbox;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SANDBOXPROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("SANDBOXPROBE_GO"), go);
    env.insert(SharedIpc.section(QLatin1Char('='), 0, 0), SharedIpc.section(QLatin1Char('='), 1));
    sandbox.setProcessEnvironment(env);
    sandbox.setProcessChannelMode(QProcess::ForwardedChannels);
    sandbox.start(Sandbox, {Probe, QStringLiteral("awaitOutside"), QStringLiteral("leaveObjects")});
    QVERIFY(sandbox.waitForStarted(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(ProbeReport::read(reportFile).values("keyfile").size(), 3, testsupport::HangMs);
    const QStringList keyFiles = ProbeReport::read(reportFile).values("keyfile");

    struct Held
    {
        key_t key;
        int sem;
        int shm;
        void *at;
    };
    std::vector<Held> held;
    const auto release = qScopeGuard([&held] {
        for (const Held &h : held) {
            if (h.at != reinterpret_cast<void *>(-1))
                ::shmdt(h.at);
            ::shmctl(h.shm, IPC_RMID, nullptr);
            ::semctl(h.sem, 0, IPC_RMID);
        }
    });
    for (const QString &file : keyFiles) {
        const key_t key = ::ftok(QFile::encodeName(file).constData(), 'Q');
        QVERIFY(key != -1);
        Held h{key, ::semget(key, 1, 0600 | IPC_CREAT | IPC_EXCL), ::shmget(key, 4096, 0600 | IPC_CREAT | IPC_EXCL),
               reinterpret_cast<void *>(-1)};
        held.push_back(h);
        QVERIFY2(h.sem != -1 && h.shm != -1, qPrintable(QString::fromLocal8Bit(std::strerror(errno))));
        QCOMPARE(::semctl(h.sem, 0, SETVAL, 1), 0); // its last user: this process
        held.back().at = ::shmat(h.shm, nullptr, 0);
        QVERIFY(held.back().at != reinterpret_cast<void *>(-1));
    }
    QVERIFY(testsupport::writeFile(go, QByteArray()));
    QVERIFY(sandbox.waitForFinished(testsupport::LongHangMs));
    QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sandbox.exitCode(), 0);

    for (const Held &h : held) {
        QVERIFY2(semaphoreExists(h.sem), qPrintable(QStringLiteral("semaphore of key %1").arg(h.key, 0, 16)));
        QVERIFY2(segmentExists(h.shm, h.key), qPrintable(QStringLiteral("segment of key %1").arg(h.key, 0, 16)));
    }
    const ProbeReport r = ProbeReport::read(reportFile);
    const QStringList left = leftOf(r);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
}

// CTest kills the sandbox with everything below it when the test's bound
// passes, after it stopped reading the output: the clean-up runs all the
// same, soon after.
void tst_TestSandbox::ctestTimeoutLeavesNothing()
{
    CTestProject project;
    QVERIFY(project.write({}, {QStringLiteral("leaveObjects"), QStringLiteral("hang")}, 15,
                          {QStringLiteral("SANDBOXPROBE_HANG=1")}));
    const QString out = project.run();
    QVERIFY2(out.contains(QStringLiteral("Timeout")), qPrintable(out));
    const ProbeReport r = ProbeReport::read(project.reportFile());
    QVERIFY2(!r.value("left").isEmpty(), qPrintable(out));
    QTRY_VERIFY2_WITH_TIMEOUT(leftOf(r).isEmpty(), qPrintable(leftOf(r).join(QStringLiteral(", "))),
                              testsupport::HangMs);
}

// Told CTest's bound, the sandbox ends a test that hangs late in its run
// with SIGTERM before the bound, so QtTest names the function; the clean-up
// follows as after any end.
void tst_TestSandbox::hungFunctionIsNamed()
{
    CTestProject project;
    const int bound = 40;
    QVERIFY(project.write({QStringLiteral("--timeout"), QString::number(bound)},
                          {QStringLiteral("leaveObjects"), QStringLiteral("runAWhile"), QStringLiteral("hang")}, bound,
                          {QStringLiteral("SANDBOXPROBE_HANG=1"), QStringLiteral("SANDBOXPROBE_RUN_MS=5000"),
                           // the bound is short here: no time for gdb's stack
                           QStringLiteral("QTEST_DISABLE_STACK_DUMP=1")}));
    const QString out = project.run();
    QVERIFY2(!out.contains(QStringLiteral("Timeout")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("testsandbox: ending the test")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("SandboxProbe::hang() Received signal 15")), qPrintable(out));
    const ProbeReport r = ProbeReport::read(project.reportFile());
    QTRY_VERIFY2_WITH_TIMEOUT(leftOf(r).isEmpty(), qPrintable(leftOf(r).join(QStringLiteral(", "))),
                              testsupport::HangMs);
}

QTEST_GUILESS_MAIN(tst_TestSandbox)
#include "tst_testsandbox.moc"
