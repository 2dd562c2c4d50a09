// watchkeeper started as a program from a folder of its own, beside a "core"
// that is either faultcore (the faults a healthy server never shows, see
// faultcore.cpp) or the real plantserver on the demo plant. HOME,
// XDG_CONFIG_HOME and the working folder point into that folder, which so
// holds the settings, the heartbeat files and the log. Every wait has a bound;
// the watchdog and every core it started are ended by their pids.
#include "latetcpproxy.h"
#include "privatetmpdir.h"
#include "projectdbfixture.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

const QString Bin = QStringLiteral(SCADA_BIN_DIR);
const QString Timeout = QStringLiteral("Watchdog timeout, RESTARTING SERVER! ");

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

// Resident memory of a process in KiB, -1 when unknown.
qint64 residentKiB(qint64 pid)
{
    const QByteArray status = testsupport::readFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool writeScript(const QString &path, const QString &body)
{
    return testsupport::writeFile(path, QStringLiteral("#!/bin/sh\n").append(body).toUtf8())
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool copyExecutable(const QString &from, const QString &to)
{
    return QFile::copy(from, to)
           && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Start
{
    qint64 pid = 0;
    QStringList arguments;
};

// One watchdog in its own folder with its core.
class Watchdog
{
public:
    enum CoreKind { FaultCore, RealServer, NoCore };

    explicit Watchdog(CoreKind kind = FaultCore, const QString &folderTemplate = QString())
        : m_dir(folderTemplate.isEmpty() ? QDir::tempPath() + QStringLiteral("/watchkeeper-XXXXXX")
                                         : QDir::tempPath() + QLatin1Char('/') + folderTemplate)
    {
        if (!m_dir.isValid() || !copyExecutable(Bin + QStringLiteral("/watchkeeper"), path(QStringLiteral("watchkeeper"))))
            return;
        if (kind == FaultCore && !placeCore())
            return;
        // The server looks for its drivers and translations beside its own
        // path, where it runs from. The watchdog sends its output nowhere:
        // here it is kept, for failure messages.
        if (kind == RealServer
            && !writeScript(path(QStringLiteral("core")),
                            QStringLiteral("exec '%1/plantserver' \"$@\" >>'%2' 2>>'%3'\n")
                                .arg(Bin, path(QStringLiteral("server-console.txt")),
                                     path(QStringLiteral("server-stderr.txt")))))
            return;
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral(".config")));
        m_env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        m_env.insert(QStringLiteral("FAULTCORE_RECORD"), path(QStringLiteral("record.txt")));
        // faultcore renews every 200 ms: checks far below the server's floor
        m_env.insert(QStringLiteral("WATCHKEEPER_TEST_MIN_CHECK_INTERVAL"), QStringLiteral("100"));
        m_valid = true;
    }
    ~Watchdog()
    {
        stop();
        // a killed server leaves its segments and locks: they go before their key files
        testsupport::removeIpcObjects(path(QStringLiteral("tmp")));
    }

    bool isValid() const { return m_valid; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString configDir() const { return path(QStringLiteral(".config/Halvoren")); }
    QString settingsFile() const { return configDir() + QStringLiteral("/watchkeeper.ini"); }
    bool placeCore() { return copyExecutable(QStringLiteral(FAULTCORE), path(QStringLiteral("core"))); }

    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    void setSetting(const QString &key, const QVariant &value)
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QVariant setting(const QString &key) const { return QSettings(settingsFile(), QSettings::IniFormat).value(key); }

    bool start(const QStringList &arguments = QStringList())
    {
        stop();
        m_process.setProcessEnvironment(m_env);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        startedAfter = QDateTime::currentMSecsSinceEpoch();
        m_process.start(path(QStringLiteral("watchkeeper")), arguments);
        return m_process.waitForStarted(testsupport::HangMs);
    }
    // Ends the watchdog first, so it restarts nothing, then what it started.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        QList<qint64> cores;
        for (const QStringList &child : testsupport::childrenOf(m_process.processId()))
            cores << child.first().toLongLong();
        m_process.kill();
        m_process.waitForFinished(10000);
        for (const Start &s : starts())
            cores << s.pid;
        for (qint64 pid : qAsConst(cores))
            ::kill(pid_t(pid), SIGKILL);
    }

    QList<Start> starts() const { return records(QStringLiteral("start")); }
    // How often a core found its heartbeat file gone and made it again.
    int created(qint64 pid) const
    {
        int n = 0;
        for (const Start &r : records(QStringLiteral("created")))
            n += r.pid == pid ? 1 : 0;
        return n;
    }
    bool flooded() const { return !records(QStringLiteral("flooded")).isEmpty(); }

    QString log(const QString &fileName = QStringLiteral("log_warden.txt")) const
    {
        return QString::fromUtf8(testsupport::readFile(configDir() + QLatin1Char('/') + fileName));
    }
    QStringList logLinesWith(const QString &text) const
    {
        return log().split(QLatin1Char('\n')).filter(text);
    }
    // The watchdog's own output: the logger's complaints, for failure messages.
    QString output() { return m_output += QString::fromLocal8Bit(m_process.readAll()); }
    // The real servers it runs, once each is plantserver (the core script
    // has replaced itself): each its pid, then its command line.
    QList<QStringList> servers() const
    {
        QList<QStringList> found = testsupport::childrenOf(m_process.processId());
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const QStringList &child) {
                                       return QFileInfo(child.value(1)).fileName() != QLatin1String("plantserver");
                                   }),
                    found.end());
        return found;
    }
    // For a failure message (QtTest keeps about 1,000 characters): the end of
    // the watchdog's log and output, the server's stderr (a sanitizer's
    // report first) and the end of its console.
    QString story()
    {
        const QString out = output();
        return QStringLiteral("watchdog log:\n") + testsupport::lastLines(log(), 10, 300)
               + (out.trimmed().isEmpty() ? QString() : QStringLiteral("\nwatchdog output:\n") + testsupport::lastLines(out, 3, 150))
               + QStringLiteral("\nserver stderr:\n")
               + testsupport::stderrStory(QString::fromLocal8Bit(testsupport::readFile(path(QStringLiteral("server-stderr.txt")))), 300)
               + QStringLiteral("\nserver console:\n")
               + testsupport::lastLines(QString::fromLocal8Bit(testsupport::readFile(path(QStringLiteral("server-console.txt")))), 6, 250);
    }

    QProcess &process() { return m_process; }
    qint64 startedAfter = 0;

private:
    QList<Start> records(const QString &kind) const
    {
        QList<Start> found;
        for (const QByteArray &line : testsupport::readFile(path(QStringLiteral("record.txt"))).split('\n')) {
            const QStringList fields = QString::fromLocal8Bit(line).split(QLatin1Char('\t'));
            if (fields.size() >= 2 && fields.first() == kind)
                found << Start{fields.at(1).toLongLong(), fields.mid(2)};
        }
        return found;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_process;
    QString m_output;
    bool m_valid = false;
};

// The uid a core was given: the number after "-uid".
qint64 uidOf(const Start &start)
{
    const int at = start.arguments.indexOf(QStringLiteral("-uid"));
    return at >= 0 && at + 1 < start.arguments.size() ? start.arguments.at(at + 1).toLongLong() : 0;
}

} // namespace

class TestWatchkeeper : public QObject
{
    Q_OBJECT
private slots:
    void argumentsAndCrashes_data();
    void argumentsAndCrashes();
    void healthyServer();
    void stalledServer();
    void normalExitEndsWatchdog();
    void nonZeroStatusRestartsAfterBackOff();
    void missingCoreLeavesItIdle();
    void settingsDefaultsAndKept();
    void bufferNotice_data();
    void bufferNotice();
    void outputFloodIsNotKept();
    void realServer();
    void realServerRefusedThenWaitsForItsDatabase();
};

void TestWatchkeeper::argumentsAndCrashes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("killFromOutside");
    QTest::addColumn<int>("firstExitCode");
    QTest::newRow("no arguments, core aborts") << QStringList() << false << int(SIGABRT);
    QTest::newRow("-dir, core killed from outside")
        << QStringList{QStringLiteral("-dir"), QStringLiteral("/srv/plant one")} << true << int(SIGKILL);
    QTest::newRow("own -start, core killed from outside")
        << QStringList{QStringLiteral("-start"), QStringLiteral("-dir"), QStringLiteral("/srv/plant")} << true
        << int(SIGKILL);
}

void TestWatchkeeper::argumentsAndCrashes()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, killFromOutside);
    QFETCH(int, firstExitCode);
    Watchdog w;
    QVERIFY(w.isValid());
    if (!killFromOutside)
        w.setEnv(QStringLiteral("FAULTCORE_ABORT_MS"), QStringLiteral("200"));
    QVERIFY(w.start(arguments));
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size() >= 1, true, testsupport::HangMs);
    const qint64 seen = QDateTime::currentMSecsSinceEpoch();
    const Start first = w.starts().first();
    const qint64 uid = uidOf(first);
    QVERIFY2(uid >= w.startedAfter && uid <= seen, qPrintable(first.arguments.join(QLatin1Char(' '))));
    QCOMPARE(first.arguments, arguments + QStringList({QStringLiteral("-uid"), QString::number(uid)}));

    if (killFromOutside)
        QCOMPARE(::kill(pid_t(first.pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size() >= 2, true, testsupport::HangMs);
    const Start second = w.starts().at(1);
    // "-start" once, the engineer's own included
    const QStringList added = arguments.contains(QStringLiteral("-start")) ? QStringList()
                                                                          : QStringList{QStringLiteral("-start")};
    QCOMPARE(second.arguments, first.arguments + added);
    QTRY_VERIFY_WITH_TIMEOUT(!alive(first.pid), testsupport::HangMs);

    // the next crash starts the same list again: "-start" once
    QCOMPARE(::kill(pid_t(second.pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size() >= 3, true, testsupport::HangMs);
    QCOMPARE(w.starts().at(2).arguments, second.arguments);

    QTRY_COMPARE_WITH_TIMEOUT(
        w.logLinesWith(QStringLiteral("Exit Code ")).size() >= 2, true, testsupport::HangMs);
    const QStringList exits = w.logLinesWith(QStringLiteral("Exit Code "));
    QVERIFY2(exits.at(0).endsWith(QStringLiteral("Exit Code %1 ; QProcess::CrashExit").arg(firstExitCode)), qPrintable(w.log()));
    QVERIFY2(exits.at(1).endsWith(QStringLiteral("Exit Code %1 ; QProcess::CrashExit").arg(SIGKILL)), qPrintable(w.log()));
    QTRY_COMPARE_WITH_TIMEOUT(
        w.logLinesWith(QStringLiteral("Restarting the server")).size(), 2, testsupport::HangMs);
    for (const QString &line : w.logLinesWith(QStringLiteral("Restarting the server")))
        QVERIFY2(line.endsWith(QStringLiteral(" Restarting the server: crashed")), qPrintable(line));
    QCOMPARE(w.process().state(), QProcess::Running);
}

void TestWatchkeeper::healthyServer()
{
    Watchdog w;
    QVERIFY(w.isValid());
    w.setSetting(QStringLiteral("watchdog/checkInterval"), 1000);
    QVERIFY(w.start());
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size(), 1, testsupport::HangMs);
    const Start core = w.starts().first();
    QVERIFY(QFile::exists(w.configDir() + QLatin1Char('/') + QString::number(uidOf(core))));
    // made at the start, then once after each check removed it
    QTRY_COMPARE_WITH_TIMEOUT(w.created(core.pid) >= 5, true, testsupport::HangMs);
    QCOMPARE(w.starts().size(), 1);
    QVERIFY(alive(core.pid));

    QTRY_VERIFY_WITH_TIMEOUT(w.log().contains(QStringLiteral("QProcess::Started")), testsupport::HangMs);
    const QString log = w.log();
    QVERIFY(!log.contains(Timeout));
    const int starting = log.indexOf(QStringLiteral(" QProcess::Starting"));
    const int running = log.indexOf(QStringLiteral(" QProcess::Running"));
    const int started = log.indexOf(QStringLiteral(" QProcess::Started"));
    QVERIFY2(starting >= 0 && starting < running && running < started, qPrintable(log));
}

void TestWatchkeeper::stalledServer()
{
    // a program named core that this watchdog did not start
    QTemporaryDir other;
    QVERIFY(copyExecutable(QStringLiteral(FAULTCORE), other.filePath(QStringLiteral("core"))));
    QProcess decoy;
    decoy.start(other.filePath(QStringLiteral("core")), QStringList());
    QVERIFY(decoy.waitForStarted(testsupport::HangMs));

    Watchdog w;
    QVERIFY(w.isValid());
    w.setSetting(QStringLiteral("watchdog/checkInterval"), 1000);
    w.setEnv(QStringLiteral("FAULTCORE_RENEWALS"), QStringLiteral("3"));
    QVERIFY(w.start());
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size(), 1, testsupport::HangMs);
    const Start stalled = w.starts().first();
    const QString heartbeat = w.configDir() + QLatin1Char('/') + QString::number(uidOf(stalled));
    QTRY_VERIFY_WITH_TIMEOUT(w.created(stalled.pid) >= 1, testsupport::HangMs);
    // the first check finds the file and only removes it (nothing else does)
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(heartbeat), testsupport::HangMs);
    QCOMPARE(w.starts().size(), 1);
    // the next one finds none: killed and started once more
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size(), 2, testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(!alive(stalled.pid), testsupport::HangMs);
    const Start restarted = w.starts().at(1);
    QCOMPARE(restarted.arguments, stalled.arguments + QStringList{QStringLiteral("-start")});

    // a check later the healthy instance is still the only one
    QTRY_COMPARE_WITH_TIMEOUT(w.created(restarted.pid) >= 2, true, testsupport::HangMs);
    QCOMPARE(w.starts().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(
        w.log().contains(QStringLiteral("Exit Code %1 ; QProcess::CrashExit").arg(SIGKILL)),
        testsupport::HangMs);
    QCOMPARE(w.logLinesWith(Timeout).size(), 1);
    QVERIFY(w.logLinesWith(Timeout).first().endsWith(Timeout));
    const QStringList restarts = w.logLinesWith(QStringLiteral("Restarting the server"));
    QCOMPARE(restarts.size(), 1);
    QVERIFY2(restarts.first().endsWith(QStringLiteral(" Restarting the server: heartbeat missing")),
             qPrintable(restarts.first()));

    QCOMPARE(decoy.state(), QProcess::Running);
    QVERIFY(alive(decoy.processId()));
    decoy.kill();
    decoy.waitForFinished();
}

void TestWatchkeeper::normalExitEndsWatchdog()
{
    Watchdog w;
    QVERIFY(w.isValid());
    w.setEnv(QStringLiteral("FAULTCORE_EXIT"), QStringLiteral("0"));
    QVERIFY(w.start());
    QVERIFY(w.process().waitForFinished(testsupport::HangMs));
    QCOMPARE(w.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(w.process().exitCode(), 0);
    QCOMPARE(w.starts().size(), 1);
    const QStringList exits = w.logLinesWith(QStringLiteral("Exit Code "));
    QVERIFY2(!exits.isEmpty(), qPrintable(w.log() + w.output()));
    QVERIFY2(exits.last().endsWith(QStringLiteral("Exit Code 0 ; QProcess::NormalExit")), qPrintable(w.log()));
    QVERIFY(w.logLinesWith(QStringLiteral("Restarting the server")).isEmpty());
}

// A server that could not run (a refused project or database) ends with a
// non-zero status: started again after a wait that doubles up to the
// longest, with "-start" once, each restart saying why.
void TestWatchkeeper::nonZeroStatusRestartsAfterBackOff()
{
    Watchdog w;
    QVERIFY(w.isValid());
    w.setEnv(QStringLiteral("FAULTCORE_EXIT"), QStringLiteral("3"));
    w.setEnv(QStringLiteral("FAULTCORE_EXIT_STARTS"), QStringLiteral("4"));
    w.setSetting(QStringLiteral("watchdog/restartDelay"), 100);
    w.setSetting(QStringLiteral("watchdog/restartDelayMax"), 300);
    QVERIFY(w.start());
    // four ends with status 3, then a healthy fifth start that stays
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size(), 5, testsupport::HangMs);
    const QList<Start> starts = w.starts();
    for (int i = 1; i < starts.size(); ++i)
        QCOMPARE(starts.at(i).arguments, starts.first().arguments + QStringList{QStringLiteral("-start")});
    // the fifth would have ended right after its first renewal
    QTest::qWait(500);
    QCOMPARE(w.process().state(), QProcess::Running);
    QVERIFY(alive(starts.last().pid));
    // the logger writes its file out once a second
    const auto restarts = [&w] {
        QStringList reasons;
        for (const QString &line : w.logLinesWith(QStringLiteral("Restarting the server")))
            reasons << line.section(QStringLiteral("Restarting the server"), 1);
        return reasons;
    };
    QTRY_COMPARE_WITH_TIMEOUT(restarts(),
        (QStringList { " in 0.1 s: ended with status 3", " in 0.2 s: ended with status 3",
            " in 0.3 s: ended with status 3", " in 0.3 s: ended with status 3" }),
        testsupport::HangMs);
    QCOMPARE(w.logLinesWith(QStringLiteral("Exit Code 3 ; QProcess::NormalExit")).size(), 4);
    QCOMPARE(w.starts().size(), 5);
}

void TestWatchkeeper::missingCoreLeavesItIdle()
{
    Watchdog w(Watchdog::NoCore);
    QVERIFY(w.isValid());
    w.setSetting(QStringLiteral("watchdog/checkInterval"), 300);
    QVERIFY(w.start());
    QTRY_VERIFY_WITH_TIMEOUT(
        w.log().contains(QStringLiteral("QProcess::FailedToStart")), testsupport::HangMs);
    QVERIFY2(w.log().contains(QStringLiteral("Cannot start %1: ").arg(w.path(QStringLiteral("core")))), qPrintable(w.log()));
    // a core that appears now is not started: no check runs, nothing is tried again
    QVERIFY(w.placeCore());
    QTest::qWait(1500);
    QVERIFY(w.starts().isEmpty());
    QCOMPARE(w.process().state(), QProcess::Running);
    const QString log = w.log();
    QCOMPARE(log.count(QStringLiteral("QProcess::FailedToStart")), 1);
    QVERIFY(!log.contains(Timeout));
    QVERIFY(!log.contains(QStringLiteral("QProcess::Started")));
}

void TestWatchkeeper::settingsDefaultsAndKept()
{
    Watchdog w(Watchdog::NoCore);
    QVERIFY(w.isValid());
    QVERIFY(w.start());
    QTRY_VERIFY_WITH_TIMEOUT(
        w.log().contains(QStringLiteral("QProcess::FailedToStart")), testsupport::HangMs);
    QCOMPARE(w.setting(QStringLiteral("logging/fileName")).toString(), QStringLiteral("log_warden.txt"));
    QCOMPARE(w.setting(QStringLiteral("logging/maxSize")).toInt(), 100000);
    QVERIFY(!QSettings(w.settingsFile(), QSettings::IniFormat).contains(QStringLiteral("watchdog/checkInterval")));

    w.setSetting(QStringLiteral("logging/fileName"), QStringLiteral("mine.txt"));
    w.setSetting(QStringLiteral("logging/maxSize"), 5000);
    w.setSetting(QStringLiteral("watchdog/checkInterval"), -5);
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(w.start());
        QTRY_COMPARE_WITH_TIMEOUT(
            w.log(QStringLiteral("mine.txt")).count(QStringLiteral("QProcess::FailedToStart")), run,
            testsupport::HangMs);
        QCOMPARE(w.setting(QStringLiteral("logging/fileName")).toString(), QStringLiteral("mine.txt"));
        QCOMPARE(w.setting(QStringLiteral("logging/maxSize")).toInt(), 5000);
    }
    // a bad interval falls back to the default and says so
    QCOMPARE(w.log(QStringLiteral("mine.txt"))
                 .count(QStringLiteral("watchdog/checkInterval \"-5\" is not a positive number of milliseconds: using 60000")),
             2);
    // one below the server's renewal would kill a healthy server at every check
    w.setEnv(QStringLiteral("WATCHKEEPER_TEST_MIN_CHECK_INTERVAL"), QString());
    w.setSetting(QStringLiteral("watchdog/checkInterval"), 10000);
    QVERIFY(w.start());
    QTRY_COMPARE_WITH_TIMEOUT(
        w.log(QStringLiteral("mine.txt")).count(QStringLiteral("QProcess::FailedToStart")), 3,
        testsupport::HangMs);
    QCOMPARE(w.log(QStringLiteral("mine.txt"))
                 .count(QStringLiteral("watchdog/checkInterval 10000 ms is below 20000 ms (the server renews its "
                                       "heartbeat every 10 s): using 20000")),
             1);
}

void TestWatchkeeper::bufferNotice_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("minLevel");
    QTest::addColumn<bool>("notice");
    QTest::newRow("no buffer, warnings") << 0 << int(QtWarningMsg) << false;
    QTest::newRow("buffer 50, every level") << 50 << int(QtDebugMsg) << false;
    QTest::newRow("buffer 50, warnings") << 50 << int(QtWarningMsg) << true;
}

void TestWatchkeeper::bufferNotice()
{
    QFETCH(int, bufferSize);
    QFETCH(int, minLevel);
    QFETCH(bool, notice);
    // The reason line names the folder, so it holds "libpng": the watchdog's
    // logger writes such lines like any other.
    Watchdog w(Watchdog::NoCore, QStringLiteral("libpng-XXXXXX"));
    QVERIFY(w.isValid());
    w.setSetting(QStringLiteral("logging/bufferSize"), bufferSize);
    w.setSetting(QStringLiteral("logging/minLevel"), minLevel);
    QVERIFY(w.start());
    // the warning about the missing core writes out what was buffered
    QTRY_VERIFY_WITH_TIMEOUT(w.log().contains(QStringLiteral("Cannot start ")), testsupport::HangMs);
    const QString log = w.log();
    QVERIFY2(log.contains(QStringLiteral("Cannot start %1: ").arg(w.path(QStringLiteral("core")))), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("libpng")));
    QCOMPARE(log.contains(QStringLiteral("You see these debug messages because the logging buffer is enabled")), notice);
}

void TestWatchkeeper::outputFloodIsNotKept()
{
    Watchdog w;
    QVERIFY(w.isValid());
    w.setEnv(QStringLiteral("FAULTCORE_FLOOD_MB"), QStringLiteral("200"));
    w.setEnv(QStringLiteral("FAULTCORE_FLOOD_GATE"), w.path(QStringLiteral("flood-now")));
    QVERIFY(w.start());
    QTRY_COMPARE_WITH_TIMEOUT(w.starts().size(), 1, testsupport::HangMs);
    const qint64 before = residentKiB(w.process().processId());
    QVERIFY(before > 0);
    QVERIFY(testsupport::writeFile(w.path(QStringLiteral("flood-now")), QByteArray()));
    QTRY_VERIFY_WITH_TIMEOUT(w.flooded(), testsupport::LongHangMs);
    const qint64 after = residentKiB(w.process().processId());
    QVERIFY2(after - before < 32 * 1024, qPrintable(QStringLiteral("VmRSS %1 KiB -> %2 KiB").arg(before).arg(after)));
    QCOMPARE(w.starts().size(), 1);
}

void TestWatchkeeper::realServer()
{
    // Runs as its own CTest entry under the "plantserver" lock.
    if (qEnvironmentVariableIsEmpty("WATCHKEEPER_REAL_SERVER"))
        QSKIP("runs as tst_watchkeeper_plantserver");
    REQUIRE_PROGRAM(Bin + QStringLiteral("/plantserver"));
    Watchdog w(Watchdog::RealServer);
    QVERIFY(w.isValid());
    // the demo plant of scripts/run; without -start no plant, port or driver runs
    const QString plant = w.path(QStringLiteral("demo"));
    QVERIFY(QDir().mkpath(plant));
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_DIR "/HalvorenScada.ini"), plant + QStringLiteral("/HalvorenScada.ini")));
    // its database as scripts/demo-plant makes it; the settings it writes go to the watchdog's HOME
    QProcess demo;
    QProcessEnvironment demoEnv = QProcessEnvironment::systemEnvironment();
    demoEnv.insert(QStringLiteral("HOME"), w.path(QStringLiteral(".")));
    demoEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), w.path(QStringLiteral(".config")));
    demo.setProcessEnvironment(demoEnv);
    demo.start(Bin + QStringLiteral("/demoproject"),
               {QStringLiteral("-source"), QStringLiteral(SAMPLE_DIR), QStringLiteral("-dir"), plant,
                QStringLiteral("-port"), QString::number(testsupport::freeLocalPort())});
    QVERIFY(demo.waitForFinished(testsupport::HangMs));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    // a guard port of its own: a plant running on this machine holds the default
    const quint16 guardPort = testsupport::freeLocalPort();
    QVERIFY(guardPort != 0);
    {
        QSettings machine(w.configDir() + QStringLiteral("/PlantServer.ini"), QSettings::IniFormat);
        machine.setValue(QStringLiteral("Connection/InstancePort"), guardPort);
    }
    w.setSetting(QStringLiteral("watchdog/checkInterval"), 25000);

    QVERIFY(w.start({QStringLiteral("-dir"), plant}));
    QList<QStringList> children;
    QTRY_VERIFY2_WITH_TIMEOUT(!(children = w.servers()).isEmpty(), qPrintable(w.story()), testsupport::HangMs);
    QCOMPARE(children.size(), 1);
    const qint64 server = children.first().first().toLongLong();
    const QStringList arguments = children.first().mid(2);
    QCOMPARE(arguments.mid(0, 3), (QStringList{QStringLiteral("-dir"), plant, QStringLiteral("-uid")}));
    QCOMPARE(arguments.size(), 4);
    const qint64 uid = arguments.at(3).toLongLong();
    QVERIFY(uid >= w.startedAfter && uid <= QDateTime::currentMSecsSinceEpoch());

    const QString heartbeat = w.configDir() + QLatin1Char('/') + QString::number(uid);
    // a server that refused to start (another instance holds the machine) ends the watchdog
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(heartbeat) || w.process().state() == QProcess::NotRunning,
                              qPrintable(w.story()), testsupport::LongHangMs);
    QVERIFY2(QFile::exists(heartbeat), qPrintable(w.story()));
    for (int check = 1; check <= 2; ++check) {
        // removed by the check, written again by the server within its 10 s;
        // the bounds only catch a hang
        QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(heartbeat), qPrintable(w.story()), testsupport::HangMs);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(heartbeat), qPrintable(w.story()), testsupport::HangMs);
    }
    children = w.servers();
    QVERIFY2(children.size() == 1 && children.first().first().toLongLong() == server, qPrintable(w.story()));
    QVERIFY2(!w.log().contains(Timeout), qPrintable(w.story()));

    QCOMPARE(::kill(pid_t(server), SIGTERM), 0);
    QVERIFY2(w.process().waitForFinished(testsupport::HangMs), qPrintable(w.story()));
    QVERIFY2(w.process().exitStatus() == QProcess::NormalExit && w.process().exitCode() == 0, qPrintable(w.story()));
    QVERIFY(!alive(server));
    const QStringList exits = w.logLinesWith(QStringLiteral("Exit Code "));
    QVERIFY2(!exits.isEmpty() && exits.last().endsWith(QStringLiteral("Exit Code 0 ; QProcess::NormalExit")), qPrintable(w.story()));
    QCOMPARE(w.logLinesWith(QStringLiteral("QProcess::Started")).size(), 1);
}

// The real server under the watchdog on a PostgreSQL project whose database
// is not up yet: started by hand (no "-start") and offscreen it cannot ask
// for a login and ends with status 3; the watchdog starts it again with
// "-start", and then it waits for the database and runs the plant once the
// database answers.
void TestWatchkeeper::realServerRefusedThenWaitsForItsDatabase()
{
    if (qEnvironmentVariableIsEmpty("WATCHKEEPER_REAL_SERVER"))
        QSKIP("runs as tst_watchkeeper_plantserver");
    REQUIRE_PROGRAM(Bin + QStringLiteral("/plantserver"));
    REQUIRE_PG();
    testsupport::LogDb db;
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    Watchdog w(Watchdog::RealServer);
    QVERIFY(w.isValid());
    const QString plant = w.path(QStringLiteral("plant"));
    QVERIFY(QDir().mkpath(plant));
    QVERIFY(testsupport::writeFile(plant + QStringLiteral("/HalvorenScada.ini"),
                                   QStringLiteral("[Proje]\nPROJECT_NAME=%1\nDB_TYPE=1\n").arg(db.name()).toUtf8()));
    const testsupport::PgServer pg = testsupport::pgServer();
    testsupport::LateTcpProxy database(pg.host, quint16(pg.port));
    const quint16 stationPort = testsupport::freeLocalPort();
    const quint16 guardPort = testsupport::freeLocalPort();
    QVERIFY(database.port() != 0 && stationPort != 0 && guardPort != 0);
    {
        // the server's settings in the watchdog's folder (its HOME)
        QSettings machine(w.configDir() + QStringLiteral("/PlantServer.ini"), QSettings::IniFormat);
        machine.setValue(QStringLiteral("Connection/InstancePort"), guardPort);
        QSettings project(w.configDir() + QStringLiteral("/DoradIraziv/%1/PlantServer.ini").arg(db.name()),
                          QSettings::IniFormat);
        project.setValue(QStringLiteral("Login/ServerAdr"), pg.host);
        project.setValue(QStringLiteral("Login/DbServerPort"), database.port()); // refused for now
        project.setValue(QStringLiteral("Login/DbUserName"), pg.user);
        project.setValue(QStringLiteral("Login/DbPassword"), pg.password);
        project.setValue(QStringLiteral("Connection/Port"), stationPort);
    }
    w.setSetting(QStringLiteral("watchdog/restartDelay"), 200);

    QVERIFY(w.start({QStringLiteral("-dir"), plant}));
    QList<QStringList> children;
    QTRY_VERIFY2_WITH_TIMEOUT(w.logLinesWith(QStringLiteral("Restarting the server")).size() == 1,
                              qPrintable(w.story()), testsupport::LongHangMs);
    QVERIFY2(w.logLinesWith(QStringLiteral("Restarting the server")).first().endsWith(
                 QStringLiteral(" Restarting the server in 0.2 s: ended with status 3")),
             qPrintable(w.story()));
    QTRY_VERIFY2_WITH_TIMEOUT(!(children = w.servers()).isEmpty(), qPrintable(w.story()), testsupport::HangMs);
    QCOMPARE(children.size(), 1);
    const qint64 server = children.first().first().toLongLong();
    QCOMPARE(children.first().mid(2).count(QStringLiteral("-start")), 1);
    QCOMPARE(children.first().mid(2).mid(0, 3), (QStringList{QStringLiteral("-dir"), plant, QStringLiteral("-uid")}));

    // it waits rather than ending again
    QTest::qWait(3000);
    QVERIFY2(alive(server), qPrintable(w.story()));
    QVERIFY2(w.logLinesWith(QStringLiteral("Restarting the server")).size() == 1, qPrintable(w.story()));

    QVERIFY(database.open());
    auto serving = [stationPort] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, stationPort);
        return probe.waitForConnected(500);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(serving(), qPrintable(w.story()), testsupport::LongHangMs);
    children = w.servers();
    QVERIFY2(children.size() == 1 && children.first().first().toLongLong() == server, qPrintable(w.story()));
    QVERIFY2(w.logLinesWith(QStringLiteral("Restarting the server")).size() == 1, qPrintable(w.story()));

    QCOMPARE(::kill(pid_t(server), SIGTERM), 0);
    QVERIFY2(w.process().waitForFinished(testsupport::HangMs), qPrintable(w.story()));
    QVERIFY2(w.process().exitStatus() == QProcess::NormalExit && w.process().exitCode() == 0, qPrintable(w.story()));
}

QTEST_GUILESS_MAIN(TestWatchkeeper)
#include "tst_watchkeeper.moc"
