#include "logmessage.h"

#include <QThread>

#include <limits>

LogMessage::LogMessage(QtMsgType type, const QString &message, const Variables *logVars,
                       const QString &file, const QString &function, int line)
    : timestamp(QDateTime::currentMSecsSinceEpoch()),
      type(type),
      threadId(QThread::currentThreadId()),
      message(message),
      file(file),
      function(function),
      line(line)
{
    if (logVars)
        this->logVars = *logVars;
}

// Local time through a fixed offset: asking the time zone makes the C library
// look at /etc/localtime on every call, which cost more than all the rest of a
// log line. Offsets change only at whole minutes, so one look per minute is
// exact.
QString LogMessage::formatTimestamp(const QString &timestampFormat) const
{
    if (timestampFormat.contains(QLatin1Char('t'))) // the zone's name: ask the zone
        return QDateTime::fromMSecsSinceEpoch(timestamp).toString(timestampFormat);

    thread_local qint64 cachedMinute = std::numeric_limits<qint64>::min();
    thread_local int cachedOffset = 0;
    const qint64 minute = timestamp >= 0 ? timestamp / 60000 : (timestamp - 59999) / 60000;
    if (minute != cachedMinute) {
        cachedOffset = QDateTime::fromMSecsSinceEpoch(timestamp).offsetFromUtc();
        cachedMinute = minute;
    }
    return QDateTime::fromMSecsSinceEpoch(timestamp, Qt::OffsetFromUTC, cachedOffset)
        .toString(timestampFormat);
}

QString LogMessage::typeName(int type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("DEBUG");
    case QtWarningMsg: return QStringLiteral("WARNING");
    case QtCriticalMsg: return QStringLiteral("CRITICAL");
    case QtFatalMsg: return QStringLiteral("FATAL");
    default: return QString::number(type);
    }
}

// One pass over the format: what is substituted is never scanned again, so
// braces inside message texts, file names or variable values stay as they are.
QString LogMessage::toString(const QString &msgFormat, const QString &timestampFormat) const
{
    QString out;
    out.reserve(msgFormat.size() + message.size() + 32);
    const int n = msgFormat.size();
    int i = 0;
    while (i < n) {
        const int open = msgFormat.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out += msgFormat.midRef(i);
            break;
        }
        out += msgFormat.midRef(i, open - i);
        const int close = msgFormat.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            out += msgFormat.midRef(open);
            break;
        }
        const QStringRef name = msgFormat.midRef(open + 1, close - open - 1);
        if (name == QLatin1String("msg"))
            out += message;
        else if (name == QLatin1String("timestamp"))
            out += formatTimestamp(timestampFormat);
        else if (name == QLatin1String("typeNr"))
            out += QString::number(int(type));
        else if (name == QLatin1String("type"))
            out += typeName(type);
        else if (name == QLatin1String("file"))
            out += file;
        else if (name == QLatin1String("function"))
            out += function;
        else if (name == QLatin1String("line"))
            out += QString::number(line);
        else if (name == QLatin1String("thread"))
            out += QString::number(quintptr(QThread::currentThreadId()));
        else {
            const auto var = logVars.constFind(name.toString());
            if (var == logVars.constEnd()) {
                // Not a placeholder: keep the brace and go on after it, so a
                // later one ("{{msg}") is still found.
                out += QLatin1Char('{');
                i = open + 1;
                continue;
            }
            out += var.value();
        }
        i = close + 1;
    }
    out += QLatin1Char('\n');
    return out;
}
