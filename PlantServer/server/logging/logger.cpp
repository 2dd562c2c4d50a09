#include "logger.h"

#include <QRecursiveMutex>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Serialises logging, clearing and file work across all loggers.
QMutex logMutex;
// Held for a whole handling, so the default logger cannot go away meanwhile.
QRecursiveMutex handlerMutex;
// Taken while the handler is inside the default logger: a message issued
// from there must not enter it again.
QMutex handlerBusy;

Logger *defaultLogger = nullptr;
QtMessageHandler previousHandler = nullptr;

thread_local bool insideLogger = false;
thread_local LogMessage::Variables threadVars;

void writeBare(const QString &message)
{
    // A line feed keeps the bare messages apart on the console.
    QByteArray text = message.toLocal8Bit();
    text += '\n';
    fputs(text.constData(), stderr);
    fflush(stderr);
}

} // namespace

Logger::LogLocker::LogLocker()
{
    logMutex.lock();
    insideLogger = true;
}

Logger::LogLocker::~LogLocker()
{
    insideLogger = false;
    logMutex.unlock();
}

Logger::Logger(QObject *parent)
    : Logger(QStringLiteral("{timestamp} {type} {msg}"),
             QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"), QtDebugMsg, 0, parent)
{
}

Logger::Logger(const QString &msgFormat, const QString &timestampFormat, QtMsgType minLevel,
               int bufferSize, QObject *parent)
    : QObject(parent),
      msgFormat(msgFormat),
      timestampFormat(timestampFormat),
      minLevel(minLevel),
      bufferSize(bufferSize)
{
}

Logger::~Logger()
{
    removeMsgHandler();
}

void Logger::removeMsgHandler()
{
    QMutexLocker handlerLock(&handlerMutex);
    if (defaultLogger == this) {
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
        defaultLogger = nullptr;
    }
}

void Logger::installMsgHandler()
{
    QMutexLocker handlerLock(&handlerMutex);
    defaultLogger = this;
    const QtMessageHandler previous = qInstallMessageHandler(&Logger::messageHandler);
    if (previous != &Logger::messageHandler)
        previousHandler = previous;
}

void Logger::messageHandler(QtMsgType type, const QMessageLogContext &context,
                            const QString &message)
{
    // Issued while this thread holds the logging lock (Qt complaining about a
    // settings file, say): straight out, without waiting for the lock.
    if (insideLogger) {
        writeBare(message);
    } else {
        QMutexLocker handlerLock(&handlerMutex);
        if (defaultLogger && handlerBusy.tryLock()) {
            defaultLogger->log(type, message, QString::fromUtf8(context.file),
                               QString::fromUtf8(context.function), context.line);
            handlerBusy.unlock();
        } else {
            writeBare(message);
        }
    }
    if (type == QtFatalMsg)
        abort();
}

void Logger::log(QtMsgType type, const QString &message, const QString &file,
                 const QString &function, int line)
{
    LogLocker lock;
    const LogMessage::Variables *vars = threadVars.isEmpty() ? nullptr : &threadVars;
    if (bufferSize > 0) {
        QList<LogMessage> &buffer = buffers[QThread::currentThreadId()];
        buffer.append(LogMessage(type, message, vars, file, function, line));
        while (buffer.size() > bufferSize)
            buffer.removeFirst();
        if (type >= minLevel) {
            while (!buffer.isEmpty())
                write(buffer.takeFirst());
        }
    } else if (type >= minLevel) {
        if (dropLibpng && message.contains(QLatin1String("libpng")))
            return;
        write(LogMessage(type, message, vars, file, function, line));
    }
}

void Logger::clear(bool buffer, bool variables)
{
    LogLocker lock;
    if (buffer)
        buffers.remove(QThread::currentThreadId());
    if (variables)
        threadVars.clear();
}

void Logger::set(const QString &name, const QString &value)
{
    LogLocker lock;
    threadVars.insert(name, value);
}

void Logger::write(const LogMessage &logMessage)
{
    writeToStderr(logMessage.toString(msgFormat, timestampFormat).toLocal8Bit());
}

void Logger::writeToStderr(const QByteArray &text)
{
    fputs(text.constData(), stderr);
    fflush(stderr);
}
