#ifndef PAGESMITH_GROUPID_H
#define PAGESMITH_GROUPID_H

#include <QtGlobal>

class QGraphicsItem;

namespace pagesmith {

// A new group id: the time in milliseconds, or one past the last id handed
// out when the clock has not moved on, so two groups made in one go never
// share an id (a load would merge them). The stored form stays the time.
quint64 newGroupId();

// Items that may join a group: component objects, schedules, charts,
// database texts and notes. Tables never do.
bool isGroupable(const QGraphicsItem *item);
// The group id kept in a groupable item's record; 0 for any other item.
quint64 groupIdOf(const QGraphicsItem *item);
// The z its group had when the page was saved; 0 for any other item.
int groupZValOf(const QGraphicsItem *item);
// Sets item data key 0 through the item's own setData, so the record follows.
void setGroupId(QGraphicsItem *item, quint64 id);

} // namespace pagesmith

#endif
