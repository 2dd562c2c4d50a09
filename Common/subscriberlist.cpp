/*
 * Reads and writes an alarm's subscriber ids as brace-wrapped, comma-separated text.
 */
#include "subscriberlist.h"

#include <QStringList>

namespace SubscriberList {

QList<int> parse(const QString &text)
{
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char('{')))
        body.remove(0, 1);
    if (body.endsWith(QLatin1Char('}')))
        body.chop(1);

    QList<int> ids;
    const QStringList parts = body.split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        // Parts that do not convert, like the empty part of "{}" or "", are dropped, so "{3, x
        // ,7}" gives 3 and 7.
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString format(const QList<int> &ids, const QString &separator)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts.append(QString::number(id));
    // An empty list gives "{}".
    return QLatin1Char('{') + parts.join(separator) + QLatin1Char('}');
}

} // namespace SubscriberList
