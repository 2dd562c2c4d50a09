/*
 * Passes each log call and each clear to two FileLoggers, first and then second. The two are
 * children of this object, each has its own settings, and both share one refresh interval.
 */
#include "dualfilelogger.h"

#include "filelogger.h"

DualFileLogger::DualFileLogger(QSettings *firstSettings, QSettings *secondSettings,
                               int refreshInterval, QObject *parent)
    : Logger(parent),
      firstLogger(new FileLogger(firstSettings, refreshInterval, this)),
      secondLogger(new FileLogger(secondSettings, refreshInterval, this))
{
}

DualFileLogger::~DualFileLogger()
{
    // Giving back the message handler first keeps platform messages away while the two children
    // are destroyed.
    removeMsgHandler();
}

void DualFileLogger::log(QtMsgType type, const QString &message, const QString &file,
                         const QString &function, int line)
{
    firstLogger->log(type, message, file, function, line);
    secondLogger->log(type, message, file, function, line);
}

void DualFileLogger::clear(bool buffer, bool variables)
{
    firstLogger->clear(buffer, variables);
    secondLogger->clear(buffer, variables);
}
