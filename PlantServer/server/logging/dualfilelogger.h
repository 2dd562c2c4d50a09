/*
 * Declares a Logger that duplicates its output into two files.
 */
#ifndef DUALFILELOGGER_H
#define DUALFILELOGGER_H

#include "logger.h"

class FileLogger;
class QSettings;

// Sends every message to two file loggers with settings of their own.
class DualFileLogger : public Logger
{
    Q_OBJECT
public:
    DualFileLogger(QSettings *firstSettings, QSettings *secondSettings,
                   int refreshInterval = 10000, QObject *parent = nullptr);
    ~DualFileLogger() override;

    void log(QtMsgType type, const QString &message, const QString &file = QString(),
             const QString &function = QString(), int line = 0) override;
    // Like Logger::clear, this acts for the calling thread, here in both files.
    void clear(bool buffer = true, bool variables = true) override;

private:
    // Both are made in the constructor as QObject children and are deleted with this logger.
    FileLogger *firstLogger;
    FileLogger *secondLogger;
};

#endif
