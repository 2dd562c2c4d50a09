#include "core.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace watchkeeper {

namespace {

// The text as it stands: qDebug()'s stream would quote it and drop a trailing blank.
void debugLine(const QString &text)
{
    qDebug("%s", qUtf8Printable(text));
}

QString errorName(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart: return QStringLiteral("QProcess::FailedToStart");
    case QProcess::Crashed: return QStringLiteral("QProcess::Crashed");
    case QProcess::Timedout: return QStringLiteral("QProcess::Timedout");
    case QProcess::ReadError: return QStringLiteral("QProcess::ReadError");
    case QProcess::WriteError: return QStringLiteral("QProcess::WriteError");
    case QProcess::UnknownError: break;
    }
    return QStringLiteral("QProcess::UnknownError");
}

QString stateName(QProcess::ProcessState state)
{
    switch (state) {
    case QProcess::NotRunning: return QStringLiteral("QProcess::NotRunning");
    case QProcess::Starting: return QStringLiteral("QProcess::Starting");
    case QProcess::Running: return QStringLiteral("QProcess::Running");
    }
    return QString();
}

} // namespace

namespace {

// A delay in ms under key: the default when missing, the default or the
// floor (said in the log) when bad or too small.
int delaySetting(const QSettings &settings, const char *name, int def, int floor, const QString &why)
{
    const QString key = QStringLiteral("watchdog/") + QLatin1String(name);
    if (!settings.contains(key))
        return def;
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    if (!ok || value <= 0) {
        debugLine(QStringLiteral("%1 \"%2\" is not a positive number of milliseconds: using %3")
                      .arg(key, settings.value(key).toString())
                      .arg(def));
        return def;
    }
    if (value < floor) {
        debugLine(QStringLiteral("%1 %2 ms is below %3 ms%4: using %3").arg(key).arg(value).arg(floor).arg(why));
        return floor;
    }
    return value;
}

} // namespace

Timing Timing::fromSettings(const QSettings &settings)
{
    // Tests run the watchdog over a stand-in that renews far more often.
    bool seam = false;
    const int checkFloor = qEnvironmentVariableIntValue("WATCHKEEPER_TEST_MIN_CHECK_INTERVAL", &seam);
    Timing t;
    t.checkInterval = delaySetting(settings, "checkInterval", DefaultCheckInterval,
                                   seam && checkFloor > 0 ? checkFloor : MinCheckInterval,
                                   QStringLiteral(" (the server renews its heartbeat every 10 s)"));
    t.restartDelay = delaySetting(settings, "restartDelay", DefaultRestartDelay, 1, QString());
    t.restartDelayMax = delaySetting(settings, "restartDelayMax", qMax(DefaultRestartDelayMax, t.restartDelay),
                                     t.restartDelay, QStringLiteral(" (restartDelay)"));
    return t;
}

Core::Core(QObject *parent, const Timing &timing)
    : QObject(parent)
    , m_process(std::make_unique<QProcess>())
    , m_timing(timing)
    , m_nextRestartDelay(timing.restartDelay)
{
    const QString program = QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("core");
    m_arguments = QCoreApplication::arguments().mid(1);
    m_arguments << QStringLiteral("-uid");
    m_uid = QDateTime::currentMSecsSinceEpoch();
    m_arguments << QString::number(m_uid);

    connect(m_process.get(), &QProcess::errorOccurred, this, &Core::onError);
    connect(m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &Core::onFinished);
    connect(m_process.get(), &QProcess::readyReadStandardError, this, &Core::onReadyReadStandardError);
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &Core::onReadyReadStandardOutput);
    connect(m_process.get(), &QProcess::started, this, &Core::onStarted);
    connect(m_process.get(), &QProcess::stateChanged, this, &Core::onStateChanged);
    connect(&m_checkTimer, &QTimer::timeout, this, &Core::readWathchdogData);
    m_restartTimer.setSingleShot(true);
    connect(&m_restartTimer, &QTimer::timeout, this, &Core::startServer);

    // Nobody reads the server's output: captured, it would pile up here
    // without bound. The server keeps its own log file.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setProgram(program);
    startServer();
    // once: an engineer's own "-start" is not doubled
    if (!m_arguments.contains(QStringLiteral("-start")))
        m_arguments << QStringLiteral("-start");
}

Core::~Core() = default;

QString Core::heartbeatPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Halvoren/")
           + QString::number(m_uid);
}

void Core::startServer()
{
    m_process->setArguments(m_arguments);
    m_process->start(QIODevice::ReadWrite);
}

void Core::onStarted()
{
    debugLine(QStringLiteral("QProcess::Started"));
    m_checkTimer.start(m_timing.checkInterval);
}

void Core::readWathchdogData()
{
    const QString path = heartbeatPath();
    if (QFile::exists(path)) {
        QFile::remove(path);
        // renewed for a whole check: the next failure waits from the start
        m_nextRestartDelay = m_timing.restartDelay;
        return;
    }
    m_checkTimer.stop();
    debugLine(tr("Watchdog timeout, RESTARTING SERVER! "));
    // A killed server is still running until its end is reported; its crash
    // exit starts it again. Only a server that was not running starts here.
    if (m_process->state() == QProcess::NotRunning) {
        m_restartTimer.stop();
        restartLine(QStringLiteral("heartbeat missing"));
        startServer();
    } else {
        m_killedForHeartbeat = true;
        m_process->kill();
    }
    m_checkTimer.start(m_timing.checkInterval);
}

void Core::restartLine(const QString &reason, int inMs)
{
    if (inMs > 0)
        debugLine(QStringLiteral("Restarting the server in %1 s: %2").arg(inMs / 1000.0).arg(reason));
    else
        debugLine(QStringLiteral("Restarting the server: %1").arg(reason));
}

void Core::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    const bool killed = std::exchange(m_killedForHeartbeat, false);
    const QString status = exitStatus == QProcess::NormalExit ? QStringLiteral("QProcess::NormalExit")
                                                              : QStringLiteral("QProcess::CrashExit");
    debugLine(tr("Exit Code %1 ; ").arg(exitCode) + status);
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        // the server ended on purpose, so does its watchdog
        QCoreApplication::exit(0);
    } else if (exitStatus == QProcess::NormalExit) {
        // It could not run (a project or database it refused): at once it
        // would most likely end the same way again.
        m_checkTimer.stop();
        const int delay = m_nextRestartDelay;
        m_nextRestartDelay = int(qMin<qint64>(qint64(qMax(1, delay)) * 2, m_timing.restartDelayMax));
        restartLine(QStringLiteral("ended with status %1").arg(exitCode), delay);
        m_restartTimer.start(delay);
    } else {
        restartLine(killed ? QStringLiteral("heartbeat missing") : QStringLiteral("crashed"));
        startServer();
    }
}

void Core::onError(QProcess::ProcessError error)
{
    debugLine(errorName(error));
    // The fixed line does not say what failed; a warning, so it is kept at
    // every log level.
    if (error == QProcess::FailedToStart)
        qWarning("Cannot start %s: %s", qUtf8Printable(m_process->program()),
                 qUtf8Printable(m_process->errorString()));
}

void Core::onStateChanged(QProcess::ProcessState state)
{
    debugLine(stateName(state));
}

void Core::onReadyReadStandardOutput()
{
    // The server's output goes to the null device (see the constructor).
}

void Core::onReadyReadStandardError()
{
}

} // namespace watchkeeper
