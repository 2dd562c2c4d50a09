#ifndef SUBSCRIBERLIST_H
#define SUBSCRIBERLIST_H

#include <QList>
#include <QString>

// An alarm's subscribers travel as text: "{3,7}", "{3, 7}", "{3 , 7}" or the
// PostgreSQL array text, depending on who wrote it. One reader for all of them.
namespace SubscriberList {

// Strips the braces, splits at commas, trims and keeps the parts that convert
// to integers; "{}" (or an empty text) has no subscriber.
QList<int> parse(const QString &text);

// "{3,7}" with the given separator between ids ("," by default).
QString format(const QList<int> &ids, const QString &separator = QStringLiteral(","));

} // namespace SubscriberList

#endif
