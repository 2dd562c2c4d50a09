#ifndef LOGGER_H
#define LOGGER_H

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "logmessage.h"

// Receives every qDebug/qWarning/qCritical/qFatal of the program once it is
// installed as the message handler, filters by a minimum type and can keep
// the last messages of each thread until one of that type arrives, so a
// problem is logged together with what led to it. Writes to standard error;
// FileLogger writes to a file.
class Logger : public QObject
{
    Q_OBJECT
public:
    explicit Logger(QObject *parent = nullptr);
    Logger(const QString &msgFormat, const QString &timestampFormat, QtMsgType minLevel,
           int bufferSize, QObject *parent = nullptr);
    ~Logger() override;

    // Makes this logger the one that receives the platform's messages.
    void installMsgHandler();

    virtual void log(QtMsgType type, const QString &message, const QString &file = QString(),
                     const QString &function = QString(), int line = 0);
    // For the calling thread: drops its buffered messages and/or its variables.
    virtual void clear(bool buffer = true, bool variables = true);

    // Sets a log variable of the calling thread; "{name}" in a format shows it.
    static void set(const QString &name, const QString &value);

    // Messages that contain this text are dropped when nothing is buffered
    // (libpng's chatter); the watchdog keeps them.
    void setDropLibpng(bool drop) { dropLibpng = drop; }

protected:
    virtual void write(const LogMessage &logMessage);

    // Gives the platform's messages back to the handler that was there before,
    // if this logger has them. Derived destructors call it first, so no
    // message reaches a half-destroyed logger.
    void removeMsgHandler();

    // Writes text to standard error at once. The logger's own complaints go
    // this way, never through the message handler: a warning issued while the
    // logging lock is held would otherwise wait for that same lock.
    static void writeToStderr(const QByteArray &text);

    // Holds the logging lock shared by every logger of the program and marks
    // the thread as inside the logger while it does.
    class LogLocker
    {
    public:
        LogLocker();
        ~LogLocker();
        LogLocker(const LogLocker &) = delete;
        LogLocker &operator=(const LogLocker &) = delete;
    };

    QString msgFormat;
    QString timestampFormat;
    QtMsgType minLevel;
    int bufferSize;

private:
    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message);

    bool dropLibpng = true;
    QHash<Qt::HANDLE, QList<LogMessage>> buffers;
};

#endif
