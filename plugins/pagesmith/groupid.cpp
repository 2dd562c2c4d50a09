/*
 * Reads and writes the group membership of page items. groupIdOf and groupZValOf read it from the
 * placement record that each groupable kind resolves to, and setGroupId writes item data key 0
 * through the item's own setData. newGroupId hands out ids that strictly increase within the
 * process.
 */
#include "groupid.h"

#include "rootscadaitem.h"
#include "textitem.h"

#include <QDateTime>
#include <QGraphicsItem>

namespace pagesmith {

namespace {
// The RootScadaItem kinds: component object, chart, database text, schedule.
bool isRootScadaKind(int type)
{
    // DbQueryTextItem's UserType + 8 falls inside the range from + 7 to + 9.
    return type == QGraphicsItem::UserType + 5 || (type >= QGraphicsItem::UserType + 7 && type <= QGraphicsItem::UserType + 9);
}
} // namespace

quint64 newGroupId()
{
    static quint64 last = 0;
    const quint64 now = quint64(QDateTime::currentMSecsSinceEpoch());
    // For example, two calls in the same millisecond T return T and then T + 1. A clock that has
    // stepped back also gets last + 1.
    last = now > last ? now : last + 1;
    return last;
}

bool isGroupable(const QGraphicsItem *item)
{
    return item && (isRootScadaKind(item->type()) || item->type() == TextItem::Type);
}

// The placement record of a groupable item, null for any other.
static const RootScadaData *recordOf(const QGraphicsItem *item)
{
    if (!item)
        return nullptr;
    if (isRootScadaKind(item->type()))
        return static_cast<const RootScadaItem *>(item)->rootData();
    if (item->type() == TextItem::Type)
        return static_cast<const TextItem *>(item)->rootData();
    return nullptr;
}

quint64 groupIdOf(const QGraphicsItem *item)
{
    const RootScadaData *r = recordOf(item);
    return r ? r->groupId : 0;
}

int groupZValOf(const QGraphicsItem *item)
{
    const RootScadaData *r = recordOf(item);
    return r ? r->groupZVal : 0;
}

void setGroupId(QGraphicsItem *item, quint64 id)
{
    const QVariant value = QVariant::fromValue<quint64>(id);
    if (!item)
        return;
    // QGraphicsItem::setData is not virtual, so the cast is needed for the subclass's own setData
    // to run. Any other item only gets the plain item data.
    if (isRootScadaKind(item->type()))
        static_cast<RootScadaItem *>(item)->setData(0, value);
    else if (item->type() == TextItem::Type)
        static_cast<TextItem *>(item)->setData(0, value);
    else
        item->setData(0, value);
}

} // namespace pagesmith
