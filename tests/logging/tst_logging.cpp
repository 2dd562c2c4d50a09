/*
 * Tests the logging library: how LogMessage fills placeholders, timestamps and thread ids; how
 * Logger buffers per thread, filters by level and routes Qt messages; and how FileLogger and
 * DualFileLogger write, flush, rotate, refresh settings and report errors. StderrCapture moves
 * standard error into a non-blocking pipe, so announcements and error text can be compared.
 * RecordingLogger keeps formatted lines in memory instead of writing them. writeLogSettings and
 * logFiles build INI files and read back the log files on disk. The fatal case runs this binary
 * again as a child process and points it at a temporary directory through an environment variable,
 * so qFatal's abort does not end the parent run.
 */
#include "dualfilelogger.h"
#include "filelogger.h"
#include "logger.h"
#include "logmessage.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends standard error into a pipe while alive (a pipe, so a file-size limit
// set by a test does not cut it short).
class StderrCapture
{
public:
    StderrCapture()
    {
        // Anything stdio still holds must go out before descriptor 2 changes, or it would end up
        // in the pipe.
        fflush(stderr);
        // A copy of the real standard error, which the destructor puts back.
        m_saved = dup(STDERR_FILENO);
        int fds[2];
        if (pipe(fds) != 0)
            qFatal("pipe");
        m_read = fds[0];
        // Non-blocking reads let text() take what is waiting and return when the pipe is empty,
        // instead of blocking for more.
        fcntl(m_read, F_SETFL, fcntl(m_read, F_GETFL) | O_NONBLOCK);
        // Descriptor 2 now writes into the pipe. The original write end can be closed because
        // descriptor 2 keeps the pipe open.
        dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
    }
    // Flushes pending stdio output into the pipe, restores the saved descriptor and closes both
    // extra descriptors. Text that text() has not read yet is discarded.
    ~StderrCapture()
    {
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        ::close(m_read);
    }
    // Drains the pipe into m_text. Each call therefore returns everything captured since
    // construction, not only new text. With O_NONBLOCK set, read returns -1 once no data is
    // waiting, which ends the loop.
    QString text()
    {
        char chunk[4096];
        ssize_t n;
        while ((n = read(m_read, chunk, sizeof chunk)) > 0)
            m_text.append(chunk, int(n));
        return QString::fromLocal8Bit(m_text);
    }

private:
    int m_saved = -1;
    int m_read = -1;
    // Output gathered over all calls to text().
    QByteArray m_text;
};

// Keeps what the logger writes instead of printing it.
class RecordingLogger : public Logger
{
public:
    // Passes the format {msg} and an empty timestamp format to Logger. A bufferSize of 0 is the
    // unbuffered case in the buffering rows.
    RecordingLogger(int bufferSize = 0, QtMsgType minLevel = QtDebugMsg)
        : Logger(QStringLiteral("{msg}"), QString(), minLevel, bufferSize)
    {
    }
    // Removes the logger from message handling before it is destroyed. handlerRoutesAndRestores
    // checks that messages then reach the earlier handler again.
    ~RecordingLogger() override { removeMsgHandler(); }
    // Overwrites the protected format inherited from Logger, so a test can show variables in its
    // lines.
    void setFormat(const QString &format) { msgFormat = format; }

    // Every message written, formatted and without its trailing newline.
    QStringList lines;
    QString nestedWarning; // issued from inside write()

protected:
    // toString ends each line with a newline, which chopped(1) removes. When nestedWarning is set,
    // a warning is raised while the logger is inside write, to check that it does not re-enter.
    void write(const LogMessage &m) override
    {
        lines << m.toString(msgFormat, timestampFormat).chopped(1);
        if (!nestedWarning.isEmpty())
            qWarning("%s", qPrintable(nestedWarning));
    }
};

// Maps the first letter of a buffering step to a message type. Any letter other than W or C,
// including D, gives QtDebugMsg.
QtMsgType typeOf(QChar c)
{
    switch (c.unicode()) {
    case 'W': return QtWarningMsg;
    case 'C': return QtCriticalMsg;
    default: return QtDebugMsg;
    }
}

// Returns an empty array when the file cannot be opened, so a log file that was never created
// compares equal to an empty one.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings file with a "logging" group in `dir`; returns its path.
QString writeLogSettings(const QString &dir, const QVariantMap &values)
{
    const QString path = dir + QStringLiteral("/log.ini");
    // QSettings loads an existing file before writing to it. Keys from an earlier call for the
    // same directory therefore stay unless they are set again, and settingsRefresh and
    // badDestination rely on this merging.
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("logging"));
    for (auto it = values.begin(); it != values.end(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    // Writes the file now, before a logger or another QSettings reads it.
    s.sync();
    return path;
}

// Names and contents of the log files (not the settings) in `dir`.
QMap<QString, QString> logFiles(const QString &dir)
{
    // QMap keeps names sorted, so app.log comes first and app.log.1, .2, .3 follow in order when
    // compared with the expected lists.
    QMap<QString, QString> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".ini")))
            files.insert(name, QString::fromLocal8Bit(fileText(dir + QLatin1Char('/') + name)));
    }
    return files;
}

} // namespace

// Each _data slot supplies rows to the slot with the same name minus the suffix. fatalChild does
// nothing useful on its own; it is the child half of fatalIsWrittenBeforeTheEnd.
class TestLogging : public QObject
{
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void threadPlaceholder();
    void timestampFollowsZoneChanges();
    void buffering_data();
    void buffering();
    void buffersAndVariablesArePerThread();
    void handlerRoutesAndRestores();
    void fatalIsWrittenBeforeTheEnd();
    void fatalChild();
    void fileLoggerWritesAndFlushes();
    void rotation_data();
    void rotation();
    void rotationKeepsTheLimitOverTime();
    void settingsRefresh();
    void badDestination_data();
    void badDestination();
    void diskFull();
    void dualLoggerWritesBoth();
};

void TestLogging::format_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariantMap>("vars");
    QTest::addColumn<QString>("expected");

    const QString loc = QStringLiteral("{file}:{line} {function}");
    const QVariantMap anna{{QStringLiteral("user"), QStringLiteral("anna")}};
    // Type numbers are cast to QtMsgType (0 debug, 1 warning, 2 critical, 3 fatal). The timestamp
    // matches the one set in format() printed with dd.MM.yyyy hh:mm:ss.zzz.
    QTest::newRow("default warning") << "{timestamp} {type} {msg}" << 1 << "disk full"
                                     << QVariantMap() << "01.03.2024 08:05:09.007 WARNING disk full";
    QTest::newRow("debug") << "{type}/{typeNr}" << 0 << "" << QVariantMap() << "DEBUG/0";
    QTest::newRow("critical") << "{type}/{typeNr}" << 2 << "" << QVariantMap() << "CRITICAL/2";
    QTest::newRow("fatal") << "{type}/{typeNr}" << 3 << "" << QVariantMap() << "FATAL/3";
    // For type 4 both {type} and {typeNr} show the number.
    QTest::newRow("other type") << "{type}/{typeNr}" << 4 << "" << QVariantMap() << "4/4";
    // The file, line and function come from the LogMessage built in format(): main.cpp, 42 and
    // run.
    QTest::newRow("location") << loc << 0 << "" << QVariantMap() << "main.cpp:42 run";
    QTest::newRow("variable") << "{user}: {msg}" << 0 << "hello" << anna << "anna: hello";
    // Without variables, {user} is left exactly as written.
    QTest::newRow("no variables") << "{user}: {msg}" << 0 << "hello" << QVariantMap()
                                  << "{user}: hello";
    // Braces in a message (SQL errors, user names) are the message's own.
    QTest::newRow("placeholders in text") << "{msg}" << 0 << "{line} {user} {msg} {type}"
                                          << anna << "{line} {user} {msg} {type}";
    // Only the inner {msg} is replaced, so {{msg}} becomes {hi}. The unmatched "{x {" stays as
    // text.
    QTest::newRow("stray braces") << "{{msg}} {x {" << 0 << "hi" << QVariantMap() << "{hi} {x {";
}

void TestLogging::format()
{
    QFETCH(QString, format);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QVariantMap, vars);
    QFETCH(QString, expected);

    // Values are turned into strings. An empty map is passed as a null pointer, which is the case
    // the "no variables" row checks.
    LogMessage::Variables v;
    for (auto it = vars.begin(); it != vars.end(); ++it)
        v.insert(it.key(), it.value().toString());
    LogMessage m(QtMsgType(type), message, v.isEmpty() ? nullptr : &v,
                 QStringLiteral("main.cpp"), QStringLiteral("run"), 42);
    m.setTimestamp(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9, 7)));
    // Every expected value gets the newline that toString appends.
    QCOMPARE(m.toString(format, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")), expected + '\n');
}

void TestLogging::threadPlaceholder()
{
    LogMessage m(QtDebugMsg, QString());
    // {thread} prints the current thread id as an unsigned number.
    QCOMPARE(m.toString(QStringLiteral("{thread}"), QString()),
             QString::number(quintptr(QThread::currentThreadId())) + '\n');
}

void TestLogging::timestampFollowsZoneChanges()
{
    // The old value is kept so it can be restored, including the case where TZ was never set.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the new TZ, so local-time conversion uses Berlin.
    tzset();
    QStringList shown;
    // Either side of the spring change, then back in winter: lines one
    // millisecond apart must each show their own offset.
    for (qint64 utcMs : {qint64(1711846799999), qint64(1711846800000), qint64(1711846799000)}) {
        LogMessage m(QtDebugMsg, QString());
        m.setTimestamp(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
        shown << m.toString(QStringLiteral("{timestamp}"), QStringLiteral("hh:mm:ss.zzz")).chopped(1);
    }
    // An unset TZ is removed again rather than left empty, so later tests see the zone they
    // started with.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    // The comparison comes after the restore because a failing QCOMPARE returns at once and would
    // otherwise leave TZ changed.
    QCOMPARE(shown, (QStringList{"01:59:59.999", "03:00:00.000", "01:59:59.000"}));
}

void TestLogging::buffering_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("minLevel");
    // "D:text", "W:text", "C:text" log a message of that type; "clear" drops the buffer.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("written");

    const QStringList fiveThenWarning{"D:1", "D:2", "D:3", "D:4", "D:5", "W:w"};
    QTest::newRow("buffer keeps the last three") << 3 << 1 << fiveThenWarning
                                                 << QStringList{"4", "5", "w"};
    QTest::newRow("nothing reaches the level") << 3 << 1 << QStringList{"D:1", "D:2"}
                                               << QStringList();
    // Each warning or critical flushes what is buffered so far. Debug lines after it start
    // collecting again.
    QTest::newRow("each warning flushes") << 2 << 1 << QStringList{"D:1", "W:a", "D:2", "C:b"}
                                          << QStringList{"1", "a", "2", "b"};
    // clear(true, false) empties the buffer, so the warning flushes nothing older.
    QTest::newRow("cleared buffer") << 3 << 1 << QStringList{"D:1", "clear", "W:w"}
                                    << QStringList{"w"};
    // With no buffer, messages below the level are dropped at once and only the warning is
    // written.
    QTest::newRow("unbuffered below level") << 0 << 1 << QStringList{"D:1", "W:w", "D:2"}
                                            << QStringList{"w"};
    // Unbuffered at debug level, a message starting with the libpng text is dropped and the other
    // passes. The next row shows that a buffer of one keeps it.
    QTest::newRow("unbuffered drops libpng") << 0 << 0
                                             << QStringList{"D:libpng warning: iCCP", "D:x"}
                                             << QStringList{"x"};
    QTest::newRow("buffered keeps libpng") << 1 << 0 << QStringList{"D:libpng warning"}
                                           << QStringList{"libpng warning"};
}

void TestLogging::buffering()
{
    QFETCH(int, bufferSize);
    QFETCH(int, minLevel);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, written);

    RecordingLogger logger(bufferSize, QtMsgType(minLevel));
    for (const QString &step : steps) {
        // Steps have the form "X:text", so mid(2) skips the letter and the colon.
        if (step == QLatin1String("clear"))
            logger.clear(true, false);
        else
            logger.log(typeOf(step.at(0)), step.mid(2));
    }
    QCOMPARE(logger.lines, written);
}

void TestLogging::buffersAndVariablesArePerThread()
{
    // A buffer of five with level warning, so debug lines wait until a warning arrives from the
    // same thread.
    RecordingLogger logger(5, QtWarningMsg);
    logger.setFormat(QStringLiteral("{user}|{msg}"));
    // Variables are per thread. The worker sets its own value for user, and that value does not
    // change this thread's.
    Logger::set(QStringLiteral("user"), QStringLiteral("anna"));

    logger.log(QtDebugMsg, QStringLiteral("main debug"));
    QThread *worker = QThread::create([&logger] {
        Logger::set(QStringLiteral("user"), QStringLiteral("bob"));
        logger.log(QtDebugMsg, QStringLiteral("worker debug"));
        logger.log(QtWarningMsg, QStringLiteral("worker warning"));
    });
    worker->start();
    QVERIFY(worker->wait(testsupport::HangMs));
    delete worker;
    // The worker's warning flushed only the worker's buffer. "main debug" is still held in this
    // thread's buffer.
    QCOMPARE(logger.lines, (QStringList{"bob|worker debug", "bob|worker warning"}));

    logger.log(QtWarningMsg, QStringLiteral("main warning"));
    // The main thread's warning now flushes its own debug line, with this thread's user value.
    QCOMPARE(logger.lines.mid(2), (QStringList{"anna|main debug", "anna|main warning"}));

    // clear(false, true) drops this thread's variables but keeps the buffer, so {user} is no
    // longer replaced.
    logger.clear(false, true);
    logger.log(QtWarningMsg, QStringLiteral("w"));
    QCOMPARE(logger.lines.last(), QStringLiteral("{user}|w"));
}

void TestLogging::handlerRoutesAndRestores()
{
    // before must see nothing while the logger's handler is installed, and see the message again
    // once the logger is gone.
    testsupport::LogCapture before;
    {
        RecordingLogger logger;
        logger.installMsgHandler();
        qWarning("to the logger");
        QCOMPARE(logger.lines, QStringList{"to the logger"});
        QVERIFY(before.lines().isEmpty());

        // A message issued from inside the logger must not enter it again.
        StderrCapture err;
        logger.nestedWarning = QStringLiteral("from inside");
        qWarning("outer");
        QCOMPARE(logger.lines.last(), QStringLiteral("outer"));
        // Two lines mean the nested warning did not go back into the logger. It went to standard
        // error as plain text instead.
        QCOMPARE(logger.lines.size(), 2);
        QCOMPARE(err.text(), QStringLiteral("from inside\n"));
    }
    // The logger's destructor removed its handler at the end of the block above, so this message
    // reaches the earlier handler.
    qWarning("after the logger");
    QCOMPARE(before.lines(), QStringList{"after the logger"});
}

void TestLogging::fatalIsWrittenBeforeTheEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeLogSettings(dir.path(), {{"fileName", "app.log"}});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOGGING_FATAL_DIR"), dir.path());
    child.setProcessEnvironment(env);
    // Runs this binary with only the fatalChild slot, which aborts in qFatal.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("fatalChild")});
    QVERIFY(child.waitForFinished(testsupport::HangMs));
    // An abort may show up as a crash or as a nonzero exit code, depending on the platform.
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);

    const QString log = QString::fromLocal8Bit(fileText(dir.filePath("app.log")));
    // The pattern must match at the end of the file: the unflushed debug line reached the file,
    // and the fatal line is the last one.
    QVERIFY2(log.contains(QRegularExpression("DEBUG before\n.* FATAL the end\n$")), qPrintable(log));
}

void TestLogging::fatalChild()
{
    const QString dir = qEnvironmentVariable("LOGGING_FATAL_DIR");
    if (dir.isEmpty())
        QSKIP("runs as the child of fatalIsWrittenBeforeTheEnd");
    QSettings settings(dir + QStringLiteral("/log.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    // Interval 0 reads the settings once, in the constructor.
    FileLogger logger(&settings, 0);
    logger.installMsgHandler();
    qDebug("before"); // not flushed by itself: the fatal message flushes it
    // qFatal does not return, so the child never finishes the slot normally.
    qFatal("the end");
}

void TestLogging::fileLoggerWritesAndFlushes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The relative name is resolved against the settings file's directory, as path shows, and the
    // logs subfolder is created.
    const QString ini = writeLogSettings(dir.path(), {{"fileName", "logs/app.log"}});
    const QString path = dir.filePath("logs/app.log");

    StderrCapture err;
    QScopedPointer<FileLogger> logger;
    {
        // Read once with interval 0: the settings need not outlive the constructor.
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("logging"));
        logger.reset(new FileLogger(&settings, 0));
    }
    // The constructor announces the resolved file name once on standard error.
    QCOMPARE(err.text(), QStringLiteral("Logging to %1\n").arg(path));
    QCOMPARE(logger->logFileName(), path);

    logger->log(QtWarningMsg, QStringLiteral("w1"));
    QCOMPARE(fileText(path), QByteArray()); // waits for the tick
    // flush writes what the warning left buffered.
    logger->flush();
    // Default line: a yyyy-MM-dd hh:mm:ss.zzz timestamp, the type name and the message.
    const QRegularExpression line("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} WARNING w1\n$");
    QVERIFY2(line.match(QString::fromLocal8Bit(fileText(path))).hasMatch(), fileText(path));

    logger->log(QtCriticalMsg, QStringLiteral("c1"));
    QVERIFY(fileText(path).endsWith(" CRITICAL c1\n")); // at once
    // Still the single announcement: no error was reported while writing.
    QCOMPARE(err.text(), QStringLiteral("Logging to %1\n").arg(path));
}

void TestLogging::rotation_data()
{
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("maxBackups");
    QTest::addColumn<QStringList>("backups"); // present before: app.log.1 holds "b1", ...
    QTest::addColumn<QStringList>("after");   // "name=content" of every log file after the tick

    const QStringList three{"1", "2", "3"};
    // maxSize 1 with a one-byte app.log means the file is at the limit. It becomes app.log.1 and a
    // new, empty app.log starts.
    QTest::newRow("first rotation") << 1 << 3 << QStringList()
                                    << QStringList{"app.log=", "app.log.1=L"};
    // Existing backups shift up by one. b3 would become app.log.4, which is past the limit of
    // three, so it is gone.
    QTest::newRow("limit reached") << 1 << 3 << three
                                   << QStringList{"app.log=", "app.log.1=L", "app.log.2=b1",
                                                  "app.log.3=b2"};
    // Counting stops at the first missing number. b1 moves to .2, and app.log.3 lies outside the
    // count, so it stays untouched.
    QTest::newRow("gap ends the count") << 1 << 3 << QStringList{"1", "3"}
                                        << QStringList{"app.log=", "app.log.1=L", "app.log.2=b1",
                                                       "app.log.3=b3"};
    // maxBackups 0 keeps every backup, so b3 moves to app.log.4.
    QTest::newRow("no limit") << 1 << 0 << three
                              << QStringList{"app.log=", "app.log.1=L", "app.log.2=b1",
                                             "app.log.3=b2", "app.log.4=b3"};
    // Beyond the limit of one, every older backup is removed, not only the last one.
    QTest::newRow("more than the limit") << 1 << 1 << three
                                         << QStringList{"app.log=", "app.log.1=L"};
    // One byte is below maxSize 2, so nothing rotates.
    QTest::newRow("below maxSize") << 2 << 3 << QStringList{"1"}
                                   << QStringList{"app.log=L", "app.log.1=b1"};
    // maxSize 0 turns rotation off.
    QTest::newRow("maxSize 0 never") << 0 << 3 << QStringList()
                                     << QStringList{"app.log=L"};
}

void TestLogging::rotation()
{
    QFETCH(int, maxSize);
    QFETCH(int, maxBackups);
    QFETCH(QStringList, backups);
    QFETCH(QStringList, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(testsupport::writeFile(dir.filePath("app.log"), "L"));
    for (const QString &n : backups)
        QVERIFY(testsupport::writeFile(dir.filePath("app.log." + n), "b" + n.toLatin1()));
    const QString ini = writeLogSettings(
        dir.path(), {{"fileName", "app.log"}, {"maxSize", maxSize}, {"maxBackups", maxBackups}});

    // Keeps the "Logging to" announcement out of the test output.
    StderrCapture err;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    FileLogger logger(&settings, 0);
    // Nothing is logged, so a rotated app.log stays empty after flush.
    logger.flush();

    QStringList found;
    const auto files = logFiles(dir.path());
    for (auto it = files.begin(); it != files.end(); ++it)
        found << it.key() + '=' + it.value();
    QCOMPARE(found, after);
}

void TestLogging::rotationKeepsTheLimitOverTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = writeLogSettings(
        dir.path(), {{"fileName", "app.log"}, {"maxSize", 1000}, {"maxBackups", 3},
                     {"msgFormat", "{msg}"}});
    StderrCapture err;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    FileLogger logger(&settings, 0);
    // Each line is 40 characters plus a newline, so a round is 25 × 41 = 1025 bytes. That is over
    // maxSize 1000, so each flush rotates. After six rounds the three backups hold rounds 6, 5 and
    // 4.
    for (int round = 1; round <= 6; ++round) {
        for (int i = 0; i < 25; ++i)
            logger.log(QtDebugMsg, QStringLiteral("round %1 line %2 ........................")
                                       .arg(round).arg(i, 2));
        logger.flush();
    }
    const auto files = logFiles(dir.path());
    QCOMPARE(files.keys(), (QStringList{"app.log", "app.log.1", "app.log.2", "app.log.3"}));
    QVERIFY(files.value("app.log.1").startsWith("round 6 "));
    QVERIFY(files.value("app.log.3").startsWith("round 4 "));
    QVERIFY(files.value("app.log").isEmpty());
}

void TestLogging::settingsRefresh()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = writeLogSettings(dir.path(), {{"fileName", "first.log"}});
    StderrCapture err;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    // With a nonzero interval the logger re-reads the settings by its own timer as well.
    FileLogger logger(&settings, 20);
    logger.log(QtCriticalMsg, QStringLiteral("one"));

    // Another program edits the file: only a new name is announced.
    writeLogSettings(dir.path(), {{"maxSize", 123456}, {"msgFormat", "{type}: {msg}"}});
    logger.refreshSettings();
    // The file name did not change, so nothing new is announced, but the new format applies from
    // here on.
    QCOMPARE(err.text(), QStringLiteral("Logging to %1\n").arg(dir.filePath("first.log")));
    logger.log(QtCriticalMsg, QStringLiteral("two"));

    writeLogSettings(dir.path(), {{"fileName", "second.log"}});
    const QString announced = QStringLiteral("Logging to %1\n").arg(dir.filePath("second.log"));
    // The timer re-reads the settings, finds the new name and announces it.
    QTRY_VERIFY_WITH_TIMEOUT(err.text().endsWith(announced), testsupport::HangMs); // by the refresh timer
    logger.log(QtCriticalMsg, QStringLiteral("three"));

    // "one" uses the default format with a timestamp. "two" uses the refreshed {type}: {msg}. Both
    // are in the first file.
    QVERIFY(fileText(dir.filePath("first.log")).endsWith(" CRITICAL one\nCRITICAL: two\n"));
    QCOMPARE(fileText(dir.filePath("second.log")), QByteArray("CRITICAL: three\n"));
}

void TestLogging::badDestination_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("empty name") << "" << "Name of logFile is empty\n";
    // A directory cannot be opened as a file. The message goes on with the system's error text, so
    // only its start is compared.
    QTest::newRow("a folder") << "folder" << "Cannot open log file %1: ";
    // The effective user 0 ignores the folder's permissions, so that row could not fail.
    if (geteuid() != 0)
        QTest::newRow("read-only folder") << "locked/app.log" << "Cannot open log file %1: ";
}

// Handler installed and the logger's own timer refreshing in this thread: a
// failed open must be reported, not wait on the logging lock it holds.
void TestLogging::badDestination()
{
    QFETCH(QString, fileName);
    QFETCH(QString, complaint);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // Without write permission, no file can be created inside locked.
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    const QString ini = writeLogSettings(dir.path(), {{"fileName", "good.log"}});

    // A deadlock ends the test instead of hanging it; disarmed on every way
    // out, or SIGALRM would end a later case.
    struct Alarm
    {
        // alarm counts whole seconds, hence the division of the millisecond constant.
        Alarm() { alarm(testsupport::LongHangMs / 1000); }
        ~Alarm() { alarm(0); }
    };
    {
        // Declared first so it is destroyed last, after the logger, which keeps the guard armed
        // for the logger's teardown as well.
        const Alarm deadlockGuard;
        StderrCapture err;
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("logging"));
        FileLogger logger(&settings, 10);
        logger.installMsgHandler();

        // Only fileName changes. The good.log settings written earlier are overwritten, and the
        // timer picks up the new name.
        writeLogSettings(dir.path(), {{"fileName", fileName}});
        // Rows whose complaint holds %1 get the full path of the bad name.
        const QString expected =
            complaint.contains("%1") ? complaint.arg(dir.filePath(fileName)) : complaint;
        QTRY_VERIFY2_WITH_TIMEOUT(err.text().contains(expected), qPrintable(err.text()), testsupport::HangMs);
        qWarning("still running");
        // After the failed open, messages go to standard error in the default format with a
        // timestamp.
        QVERIFY(err.text().endsWith(" WARNING still running\n"));
    }
    // Gives write permission back so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestLogging::diskFull()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = writeLogSettings(dir.path(), {{"fileName", "app.log"}, {"msgFormat", "{msg}"}});
    const QString path = dir.filePath("app.log");
    StderrCapture err;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    FileLogger logger(&settings, 0);
    logger.log(QtWarningMsg, QStringLiteral("kept"));
    logger.flush();
    {
        // The file may grow by only 50 bytes, which the 20 lines exceed.
        testsupport::FileSizeLimit limit(QFileInfo(path).size() + 50);
        for (int i = 0; i < 20; ++i)
            logger.log(QtWarningMsg, QStringLiteral("line %1 of the full disk").arg(i));
        logger.flush();
        QVERIFY2(err.text().contains(QStringLiteral("Cannot write to log file %1: ").arg(path)),
                 qPrintable(err.text()));
        // Once writing has failed, later messages go to standard error in the file's {msg} format.
        logger.log(QtWarningMsg, QStringLiteral("to the console"));
        QVERIFY(err.text().endsWith("\nto the console\n"));
    }
    // What was written before the limit is still in the file.
    QVERIFY(fileText(path).startsWith("kept\n"));
}

void TestLogging::dualLoggerWritesBoth()
{
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    StderrCapture err;
    QSettings first(writeLogSettings(a.path(), {{"fileName", "a.log"}, {"msgFormat", "{msg}"}}),
                    QSettings::IniFormat);
    // minLevel 1 is warning, so the second file should get only the critical message.
    QSettings second(writeLogSettings(b.path(), {{"fileName", "b.log"}, {"minLevel", 1},
                                                {"msgFormat", "{msg}"}}),
                     QSettings::IniFormat);
    first.beginGroup(QStringLiteral("logging"));
    second.beginGroup(QStringLiteral("logging"));
    DualFileLogger logger(&first, &second, 0);
    logger.installMsgHandler();
    qDebug("d");
    qCritical("c");
    // qCritical is written at once and brings the buffered debug line with it, so no flush is
    // needed.
    QCOMPARE(fileText(a.filePath("a.log")), QByteArray("d\nc\n"));
    QCOMPARE(fileText(b.filePath("b.log")), QByteArray("c\n"));
}

// Runs without a GUI application. The fatal case passes a slot name as the argument to run only
// that slot.
QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
