/*
 * Writes log records to a file whose name, size limit, backup count, formats, level and buffer
 * size come from a settings group. That group is re-read on one timer, and the file is flushed on
 * a one-second timer. refreshSettings reopens the file only on the first read or when the name
 * changes. write appends, and sends the line to standard error whenever no file is open. flush
 * checks for errors and, once the file has reached maxSize, closes it, shifts the backups and
 * reopens. The file work runs under the logging lock shared by all loggers.
 */
#include "filelogger.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimerEvent>

FileLogger::FileLogger(QSettings *settings, int refreshInterval, QObject *parent)
    : Logger(QStringLiteral("{timestamp} {type} {msg}"),
             QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QtDebugMsg, 0, parent),
      settings(settings)
{
    if (!settings)
        qFatal("settings!=0");
    if (refreshInterval < 0)
        qFatal("refreshInterval>=0");
    // With interval 0, refreshTimer stays 0; startTimer never returns 0 for a running timer, so
    // timerEvent cannot confuse the two.
    if (refreshInterval > 0)
        refreshTimer = startTimer(refreshInterval);
    flushTimer = startTimer(1000);
    refreshSettings();
    // After the single read the pointer is dropped, so later refreshSettings calls return at once
    // and the caller's settings may go away.
    if (refreshInterval == 0)
        this->settings = nullptr;
}

FileLogger::~FileLogger()
{
    removeMsgHandler();
    LogLocker lock;
    close();
}

QString FileLogger::logFileName() const
{
    LogLocker lock;
    return fileName;
}

static QString backupName(const QString &fileName, int number)
{
    return QStringLiteral("%1.%2").arg(fileName).arg(number);
}

void FileLogger::refreshSettings()
{
    if (!settings)
        return;
    LogLocker lock;
    const QString oldFileName = fileName;
    settings->sync();

    QString name = settings->value(QStringLiteral("fileName")).toString();
    // Example: settings file /etc/plant/log.ini with fileName "logs/app.log" gives
    // /etc/plant/logs/app.log; an absolute name is kept as it is.
    if (!name.isEmpty() && QFileInfo(name).isRelative())
        name = QFileInfo(settings->fileName()).dir().absoluteFilePath(name);
    // An empty name stays empty; open then reports it, and every line goes to standard error.
    fileName = name.isEmpty() ? name : QDir::cleanPath(name);

    maxSize = settings->value(QStringLiteral("maxSize"), 0).toLongLong();
    maxBackups = settings->value(QStringLiteral("maxBackups"), 0).toInt();
    msgFormat = settings->value(QStringLiteral("msgFormat"),
                                QStringLiteral("{timestamp} {type} {msg}")).toString();
    timestampFormat = settings->value(QStringLiteral("timestampFormat"),
                                      QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toString();
    minLevel = QtMsgType(settings->value(QStringLiteral("minLevel"), 0).toInt());
    bufferSize = settings->value(QStringLiteral("bufferSize"), 0).toInt();

    // An unchanged name does not retry a file that failed: that would repeat
    // its complaint every refresh.
    if (!settingsRead || fileName != oldFileName) {
        settingsRead = true;
        writeToStderr(QStringLiteral("Logging to %1\n").arg(fileName).toLocal8Bit());
        close();
        open();
    }
}

void FileLogger::open()
{
    if (fileName.isEmpty()) {
        writeToStderr("Name of logFile is empty\n");
        return;
    }
    // A folder below the settings file ("logs/app.log") is made on first use.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    file.reset(new QFile(fileName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        const QString error = file->errorString();
        file.reset();
        fileFailed("Cannot open log file", error);
    }
}

void FileLogger::close()
{
    if (file) {
        file->close();
        file.reset();
    }
}

void FileLogger::fileFailed(const char *what, const QString &errorText)
{
    writeToStderr(QStringLiteral("%1 %2: %3\n")
                      .arg(QLatin1String(what), fileName, errorText)
                      .toLocal8Bit());
}

void FileLogger::write(const LogMessage &logMessage)
{
    if (file) {
        file->write(logMessage.toString(msgFormat, timestampFormat).toLocal8Bit());
        // Critical and fatal lines reach the disk at once; the others wait for the one-second
        // flush.
        if (logMessage.getType() >= QtCriticalMsg)
            file->flush();
        if (file->error() != QFileDevice::NoError) {
            const QString error = file->errorString();
            close();
            fileFailed("Cannot write to log file", error);
        }
    }
    // Covers both a file never opened and one just closed by the error above.
    if (!file)
        Logger::write(logMessage);
}

void FileLogger::flush()
{
    LogLocker lock;
    if (!file)
        return;
    if (!file->flush() || file->error() != QFileDevice::NoError) {
        const QString error = file->errorString();
        close();
        fileFailed("Cannot write to log file", error);
        return;
    }
    // A maxSize of 0, the default, turns rotation off.
    if (maxSize > 0 && file->size() >= maxSize) {
        close();
        rotate();
        open();
    }
}

void FileLogger::timerEvent(QTimerEvent *event)
{
    // Both timers and any others arrive here, told apart by their ids.
    if (event->timerId() == refreshTimer)
        refreshSettings();
    else if (event->timerId() == flushTimer)
        flush();
    else
        Logger::timerEvent(event);
}

void FileLogger::rotate()
{
    // Counting stops at the first missing number. Example with app.log.1 and app.log.2 present and
    // maxBackups 2: n is 2, so .2 is removed and n becomes 1. Then .1 becomes .2 and app.log
    // becomes .1.
    int n = 0;
    while (QFile::exists(backupName(fileName, n + 1)))
        ++n;
    while (maxBackups > 0 && n >= maxBackups) {
        QFile::remove(backupName(fileName, n));
        --n;
    }
    for (int i = n; i >= 1; --i)
        QFile::rename(backupName(fileName, i), backupName(fileName, i + 1));
    QFile::rename(fileName, backupName(fileName, 1));
}
