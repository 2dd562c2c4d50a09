#include "core.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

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

int Core::checkIntervalSetting(const QSettings &settings)
{
    const QString key = QStringLiteral("watchdog/checkInterval");
    if (!settings.contains(key))
        return DefaultCheckInterval;
    bool ok = false;
    const int interval = settings.value(key).toInt(&ok);
    if (ok && interval > 0)
        return interval;
    debugLine(QStringLiteral("%1 \"%2\" is not a positive number of milliseconds: using %3")
                  .arg(key, settings.value(key).toString())
                  .arg(DefaultCheckInterval));
    return DefaultCheckInterval;
}

Core::Core(QObject *parent, int checkInterval)
    : QObject(parent)
    , m_process(std::make_unique<QProcess>())
    , m_checkInterval(checkInterval > 0 ? checkInterval : DefaultCheckInterval)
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

    // Nobody reads the server's output: captured, it would pile up here
    // without bound. The server keeps its own log file.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setProgram(program);
    startServer();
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
    m_checkTimer.start(m_checkInterval);
}

void Core::readWathchdogData()
{
    const QString path = heartbeatPath();
    if (QFile::exists(path)) {
        QFile::remove(path);
        return;
    }
    m_checkTimer.stop();
    debugLine(tr("Watchdog timeout, RESTARTING SERVER! "));
    m_process->kill();
    // A killed server is still running until its end is reported; its crash
    // exit starts it again. Only a server that was not running starts here.
    if (m_process->state() == QProcess::NotRunning)
        startServer();
    m_checkTimer.start(m_checkInterval);
}

void Core::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    QString status;
    if (exitStatus == QProcess::NormalExit) {
        status = QStringLiteral("QProcess::NormalExit");
        // Whatever the code: the server ended on purpose, so does its watchdog.
        QCoreApplication::exit(0);
    } else {
        status = QStringLiteral("QProcess::CrashExit");
        startServer();
    }
    debugLine(tr("Exit Code %1 ; ").arg(exitCode) + status);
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
