#ifndef LOGMESSAGE_H
#define LOGMESSAGE_H

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QtGlobal>

// One log record, kept from the moment a message is issued until a logger
// writes it.
class LogMessage
{
public:
    using Variables = QHash<QString, QString>;

    // Records the current local time and thread; copies *logVars when given.
    LogMessage(QtMsgType type, const QString &message, const Variables *logVars = nullptr,
               const QString &file = QString(), const QString &function = QString(),
               int line = 0);

    // The line for `msgFormat` with its placeholders filled, ending in a line feed.
    QString toString(const QString &msgFormat, const QString &timestampFormat) const;

    QtMsgType getType() const { return type; }
    QDateTime getTimestamp() const { return QDateTime::fromMSecsSinceEpoch(timestamp); }
    void setTimestamp(const QDateTime &time) { timestamp = time.toMSecsSinceEpoch(); }

    // "DEBUG", "WARNING", "CRITICAL", "FATAL", or the number for other types.
    static QString typeName(int type);

private:
    QString formatTimestamp(const QString &timestampFormat) const;

    Variables logVars;
    qint64 timestamp; // ms since the epoch, shown in local time
    QtMsgType type;
    Qt::HANDLE threadId;
    QString message;
    QString file;
    QString function;
    int line;
};

#endif
