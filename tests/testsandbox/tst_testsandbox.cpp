// The test sandbox run as CTest runs it, on sandboxprobe: the test's end
// comes out as CTest must see it; a signal to the sandbox reaches the test;
// what a test left is gone however it ended, CTest's timeout included, and
// where it has a namespace of its own, fails it; what another process uses
// under the same keys stays; a test that hangs is named before CTest's bound,
// behind xvfb-run too.
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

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
    bool has(const char *what) const { return lines.contains(QLatin1String(what)); }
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

// The CPU time a process has used (user and system), in clock ticks; -1 when
// it is gone.
long long cpuTicks(const QString &pid)
{
    const QByteArray stat = testsupport::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // after "pid (comm) ": state is field 3, utime 14, stime 15
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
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
// the folder, and the IPC objects of leaveObjects, which it must have
// reported.
enum class Objects { Left, None };
QStringList leftOf(const ProbeReport &r, Objects objects = Objects::Left)
{
    QStringList left;
    for (const char *what : {"pid", "keeper", "left"})
        if (running(r.value(what)))
            left << QStringLiteral("%1 %2 still runs").arg(QLatin1String(what), r.value(what));
    if (QFileInfo::exists(r.value("dir")))
        left << QStringLiteral("folder %1").arg(r.value("dir"));
    if (objects == Objects::None)
        return left;
    if (r.value("sem").isEmpty() || semaphoreExists(r.value("sem").toInt()))
        left << QStringLiteral("semaphore %1").arg(r.value("sem"));
    shmid_ds info{};
    if (r.value("shm").isEmpty() || ::shmctl(r.value("shm").toInt(), IPC_STAT, &info) == 0)
        left << QStringLiteral("segment %1").arg(r.value("shm"));
    return left;
}

QString xvfbRun()
{
    return QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
}

// The sandbox started on arguments, as CTest starts it, with env added to
// this process's environment; its raw wait status, as CTest reads it.
class SandboxRun
{
public:
    ~SandboxRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    QString reportFile() const { return m_scratch.filePath(QStringLiteral("report.txt")); }
    ProbeReport report() const { return ProbeReport::read(reportFile()); }
    // What it and the test wrote to stdout and stderr.
    QString output() const
    {
        return QString::fromLocal8Bit(testsupport::readFile(m_scratch.filePath(QStringLiteral("output.txt"))));
    }
    pid_t pid() const { return m_pid; }

    bool start(const QStringList &arguments, const QStringList &env = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SANDBOXPROBE_REPORT"), reportFile());
        for (const QString &kv : env)
            environment.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        QList<QByteArray> envBytes;
        for (const QString &kv : environment.toStringList())
            envBytes << QFile::encodeName(kv);
        QList<QByteArray> argBytes{QFile::encodeName(Sandbox)};
        for (const QString &a : arguments)
            argBytes << QFile::encodeName(a);
        std::vector<char *> envp;
        for (QByteArray &b : envBytes)
            envp.push_back(b.data());
        envp.push_back(nullptr);
        std::vector<char *> argv;
        for (QByteArray &b : argBytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);

        const QByteArray out = QFile::encodeName(m_scratch.filePath(QStringLiteral("output.txt")));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = ::posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            m_pid = 0;
        return rc == 0;
    }
    // Its wait status; -1 when it did not end within the bound (it is killed).
    int wait(int timeoutMs = testsupport::LongHangMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        int status = 0;
        for (;;) {
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = 0;
                return status;
            }
            if (r == -1 && errno != EINTR)
                return -1;
            if (deadline.hasExpired())
                return -1;
            QTest::qWait(20);
        }
    }

private:
    QTemporaryDir m_scratch;
    pid_t m_pid = 0;
};

QString describe(int status)
{
    if (status == -1)
        return QStringLiteral("still running");
    if (WIFEXITED(status))
        return QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

bool ownNamespaceAllowed()
{
    return QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--ipc"), QStringLiteral("true")}) == 0;
}

// A CTest project of one test: the probe under the sandbox.
struct CTestProject
{
    QTemporaryDir dir;
    QString reportFile() const { return dir.filePath(QStringLiteral("report.txt")); }

    // wrapper: run between the sandbox and the probe (xvfb-run and its options)
    bool write(const QStringList &sandboxArgs, const QStringList &functions, int timeout, const QStringList &env,
               const QStringList &wrapper = {})
    {
        QStringList command{Sandbox};
        command << sandboxArgs << wrapper << Probe << functions;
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
    void initTestCase();
    void endComesThrough_data();
    void endComesThrough();
    void signalsReachTheTest_data();
    void signalsReachTheTest();
    void refusesWhatItCannotRun_data();
    void refusesWhatItCannotRun();
    void ownIpcNamespace();
    void leftoversFailTheTest_data();
    void leftoversFailTheTest();
    void cleanUpKeepsWhatOthersUse();
    void keeperSleepsWhileItWaits();
    void ctestTimeoutLeavesNothing();
    void hungFunctionIsNamed_data();
    void hungFunctionIsNamed();
};

void tst_TestSandbox::initTestCase()
{
    // the probe's and the sandbox's deaths by signal write no core here
    const rlimit noCore{0, 0};
    QCOMPARE(::setrlimit(RLIMIT_CORE, &noCore), 0);
}

// Passed, failed with a status, crashed: CTest tells them apart by the
// sandbox's own end, which must be the test's.
void tst_TestSandbox::endComesThrough_data()
{
    QTest::addColumn<QString>("end"); // the probe's SANDBOXPROBE_END
    QTest::addColumn<int>("exitCode"); // -1: ended by the signal below
    QTest::addColumn<int>("signal");
    QTest::newRow("passes") << QString() << 0 << 0;
    QTest::newRow("exit 3") << QStringLiteral("exit 3") << 3 << 0;
    QTest::newRow("SIGSEGV") << QStringLiteral("signal %1").arg(SIGSEGV) << -1 << int(SIGSEGV);
    QTest::newRow("SIGABRT") << QStringLiteral("signal %1").arg(SIGABRT) << -1 << int(SIGABRT);
}

void tst_TestSandbox::endComesThrough()
{
    QFETCH(QString, end);
    QFETCH(int, exitCode);
    QFETCH(int, signal);
    SandboxRun sandbox;
    QVERIFY(sandbox.start({Probe, QStringLiteral("end")}, {QStringLiteral("SANDBOXPROBE_END=") + end}));
    const int status = sandbox.wait();
    const QString expected = exitCode >= 0 ? QStringLiteral("exit %1").arg(exitCode) : QStringLiteral("signal %1").arg(signal);
    QVERIFY2(describe(status) == expected, qPrintable(describe(status) + QLatin1Char('\n') + sandbox.output()));
    QVERIFY(sandbox.report().has("pid"));
}

// SIGTERM or SIGINT to the sandbox reaches the test, behind xvfb-run too,
// and the test's own status comes back.
void tst_TestSandbox::signalsReachTheTest_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM behind xvfb-run") << int(SIGTERM) << true;
}

void tst_TestSandbox::signalsReachTheTest()
{
    QFETCH(int, signal);
    QFETCH(bool, wrapped);
    QStringList arguments{Probe, QStringLiteral("awaitSignal")};
    if (wrapped) {
        REQUIRE_PROGRAM(xvfbRun());
        arguments = QStringList{xvfbRun(), QStringLiteral("-a")} + arguments;
    }
    SandboxRun sandbox;
    QVERIFY(sandbox.start(arguments));
    QTRY_VERIFY2_WITH_TIMEOUT(sandbox.report().has("waiting"), qPrintable(sandbox.output()), testsupport::HangMs);
    QCOMPARE(::kill(sandbox.pid(), signal), 0);
    const int status = sandbox.wait();
    QVERIFY2(describe(status) == QStringLiteral("exit %1").arg(100 + signal),
             qPrintable(describe(status) + QLatin1Char('\n') + sandbox.output()));
    QCOMPARE(sandbox.report().values("signal"), QStringList{QString::number(signal)});
}

// What it cannot do right, it refuses before the test runs.
void tst_TestSandbox::refusesWhatItCannotRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no program") << QStringList() << QStringLiteral("usage: testsandbox");
    QTest::newRow("a bound of no number") << QStringList{QStringLiteral("--timeout"), QStringLiteral("ten"), Probe}
                                          << QStringLiteral("--timeout takes a number of seconds");
    // the test would be ended 2 s before its bound: at once
    QTest::newRow("a bound of 2 s") << QStringList{QStringLiteral("--timeout"), QStringLiteral("2"), Probe}
                                    << QStringLiteral("--timeout 2 is too short");
}

void tst_TestSandbox::refusesWhatItCannotRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SandboxRun sandbox;
    QVERIFY(sandbox.start(arguments));
    const int status = sandbox.wait();
    QVERIFY2(describe(status) == QStringLiteral("exit 2"), qPrintable(describe(status) + QLatin1Char('\n') + sandbox.output()));
    QVERIFY2(sandbox.output().contains(message), qPrintable(sandbox.output()));
    QVERIFY(!QFileInfo::exists(sandbox.reportFile()));
}

// Where it may, the sandbox gives its test an IPC namespace of its own: no
// key of the test's can meet another test's or a plant's objects.
void tst_TestSandbox::ownIpcNamespace()
{
    if (!ownNamespaceAllowed())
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

// In a namespace of its own, every semaphore and segment the test left,
// under whatever key, fails it, named; a test that failed keeps its status.
void tst_TestSandbox::leftoversFailTheTest_data()
{
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("nothing left") << QStringList{QStringLiteral("runAWhile")} << QString() << 0;
    QTest::newRow("left under Qt's key files and others")
        << QStringList{QStringLiteral("leaveObjects"), QStringLiteral("leaveOthers")} << QString() << 1;
    QTest::newRow("left, and failed")
        << QStringList{QStringLiteral("leaveOthers"), QStringLiteral("end")} << QStringLiteral("exit 3") << 3;
}

void tst_TestSandbox::leftoversFailTheTest()
{
    QFETCH(QStringList, functions);
    QFETCH(QString, end);
    QFETCH(int, exitCode);
    if (!ownNamespaceAllowed())
        QSKIP("no IPC namespace of its own here (not root): only the key files' objects are removed");
    SandboxRun sandbox;
    QVERIFY(sandbox.start(QStringList{Probe} + functions, {QStringLiteral("SANDBOXPROBE_END=") + end}));
    const int status = sandbox.wait();
    const QString out = sandbox.output();
    QVERIFY2(describe(status) == QStringLiteral("exit %1").arg(exitCode), qPrintable(describe(status) + QLatin1Char('\n') + out));

    // one line for each object the probe made, and no other
    const ProbeReport r = sandbox.report();
    QStringList expected;
    for (const QString &p : r.values("private")) {
        const bool segment = p.section(QLatin1Char(' '), 1) == QLatin1String("0x00000000");
        expected << QStringLiteral("testsandbox: the test left a %1: id %2, key %3")
                        .arg(QLatin1String(segment ? "segment" : "semaphore"), p.section(QLatin1Char(' '), 0, 0),
                             p.section(QLatin1Char(' '), 1));
    }
    if (r.has("sem")) {
        // keyed by the key files: the key is what ipcs shows for the id
        expected << QStringLiteral("testsandbox: the test left a semaphore: id %1, key 0x").arg(r.value("sem"))
                 << QStringLiteral("testsandbox: the test left a segment: id %1, key 0x").arg(r.value("shm"));
    }
    const QStringList lines = out.split(QLatin1Char('\n')).filter(QStringLiteral("testsandbox: the test left a "));
    QCOMPARE(lines.size(), expected.size());
    for (const QString &line : expected)
        QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(line + QStringLiteral(" missing from:\n") + out));
}

// A process outside the test holds a segment (attached) and a semaphore
// under the keys of three files in the test's folder, a plain one and two of
// Qt's key files, and leaves a segment and a semaphore nobody uses under a
// second plain file's key: after the test, all eight are there, and what the
// test left under keys of its own is gone.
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
    QTRY_COMPARE_WITH_TIMEOUT(ProbeReport::read(reportFile).values("keyfile").size(), 4, testsupport::HangMs);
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
        // under the unused file's key: no user at all, only its name keeps it
        if (QFileInfo(file).fileName() == QLatin1String("plain-unused"))
            continue;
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
    // the keeper reports the status, then ends
    const ProbeReport r = ProbeReport::read(reportFile);
    QTRY_VERIFY2_WITH_TIMEOUT(leftOf(r).isEmpty(), qPrintable(leftOf(r).join(QStringLiteral(", "))),
                              testsupport::HangMs);
}

// A test that does not end when asked is given its grace period; if the
// sandbox goes meanwhile (CTest's timeout), the keeper sleeps through the
// rest of it rather than polling the closed pipe.
void tst_TestSandbox::keeperSleepsWhileItWaits()
{
    SandboxRun sandbox;
    QVERIFY(sandbox.start({Probe, QStringLiteral("ignoreSignals")}));
    QTRY_VERIFY2_WITH_TIMEOUT(sandbox.report().has("waiting"), qPrintable(sandbox.output()), testsupport::HangMs);
    const ProbeReport r = sandbox.report();
    QCOMPARE(::kill(sandbox.pid(), SIGTERM), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(sandbox.report().has("signal"), qPrintable(sandbox.output()), testsupport::HangMs);
    // the probe runs on: the keeper waits out its grace period (10 s)
    QCOMPARE(::kill(sandbox.pid(), SIGKILL), 0);
    QVERIFY(WIFSIGNALED(sandbox.wait()));
    const QString keeper = r.value("keeper");
    long long used = 0;
    QDeadlineTimer deadline(testsupport::HangMs);
    while (running(keeper) && !deadline.hasExpired()) {
        used = std::max(used, cpuTicks(keeper));
        QTest::qWait(50);
    }
    QVERIFY2(!running(keeper), "the keeper still runs");
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    QVERIFY2(used < ticksPerSecond, qPrintable(QStringLiteral("the keeper used %1 s of CPU time in its wait")
                                                   .arg(double(used) / double(ticksPerSecond))));
    QTRY_VERIFY2_WITH_TIMEOUT(leftOf(r, Objects::None).isEmpty(), qPrintable(leftOf(r, Objects::None).join(QStringLiteral(", "))),
                              testsupport::HangMs);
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
// with SIGTERM before the bound, so QtTest names the function, behind
// xvfb-run too (which passes no signal on); the clean-up follows as after
// any end.
void tst_TestSandbox::hungFunctionIsNamed_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("plain") << false;
    QTest::newRow("behind xvfb-run") << true;
}

void tst_TestSandbox::hungFunctionIsNamed()
{
    QFETCH(bool, wrapped);
    QStringList wrapper;
    if (wrapped) {
        REQUIRE_PROGRAM(xvfbRun());
        wrapper << xvfbRun() << QStringLiteral("-a");
    }
    CTestProject project;
    const int bound = 40;
    QVERIFY(project.write({QStringLiteral("--timeout"), QString::number(bound)},
                          {QStringLiteral("leaveObjects"), QStringLiteral("runAWhile"), QStringLiteral("hang")}, bound,
                          {QStringLiteral("SANDBOXPROBE_HANG=1"), QStringLiteral("SANDBOXPROBE_RUN_MS=5000"),
                           // the bound is short here: no time for gdb's stack
                           QStringLiteral("QTEST_DISABLE_STACK_DUMP=1")},
                          wrapper));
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
