#ifndef FILELOGGER_H
#define FILELOGGER_H

#include <QFile>
#include <QScopedPointer>

#include "logger.h"

class QSettings;

// A Logger that appends to a log file named in a settings group, flushes it
// every second, renames it to numbered backups ("app.log.1" newest) once it
// has reached maxSize, and re-reads its settings every refresh interval.
class FileLogger : public Logger
{
    Q_OBJECT
public:
    // `settings` is positioned on the logger's group. With a refresh interval
    // of 0 the settings are read once, here, and need not outlive the logger.
    FileLogger(QSettings *settings, int refreshInterval = 10000, QObject *parent = nullptr);
    ~FileLogger() override;

    QString logFileName() const;

    // Re-reads the settings; a changed file name closes the file and opens the new one.
    void refreshSettings();
    // The one-second tick: flushes the file and rotates it once it has reached maxSize.
    void flush();

protected:
    void write(const LogMessage &logMessage) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // These run with the logging lock held.
    void open();
    void close();
    void rotate();
    void fileFailed(const char *what, const QString &errorText);

    QString fileName;
    qint64 maxSize = 0;
    int maxBackups = 0;
    QSettings *settings;
    QScopedPointer<QFile> file;
    int refreshTimer = 0;
    int flushTimer = 0;
    bool settingsRead = false;
};

#endif
