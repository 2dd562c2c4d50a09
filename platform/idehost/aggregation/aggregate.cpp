/*
 * Groups QObjects into aggregates through one process-wide map, guarded by one mutex, from each
 * component, and from each aggregate to itself, to its owning Aggregate. add, remove and the
 * destroyed slot keep the aggregate's list and the map in step under that lock, and emit changed
 * after releasing it. An object already in the map, including any aggregate, cannot be added
 * anywhere. Destroying an aggregate deletes its remaining components.
 */
#include "aggregate.h"

#include <QHash>
#include <QMutex>

namespace Aggregation {

namespace {
// Component -> aggregate; the plug-in pool is read under its own lock from
// other threads, so the map has one too.
QMutex &mapLock()
{
    static QMutex m;
    return m;
}
QHash<QObject *, Aggregate *> &aggregateMap()
{
    static QHash<QObject *, Aggregate *> map;
    return map;
}
} // namespace

Aggregate::Aggregate(QObject *parent)
    : QObject(parent)
{
    QMutexLocker lock(&mapLock());
    aggregateMap().insert(this, this);
}

Aggregate::~Aggregate()
{
    QList<QObject *> components;
    {
        QMutexLocker lock(&mapLock());
        // Disconnecting first keeps the deletions below from calling componentDestroyed on a
        // half-destroyed aggregate.
        for (QObject *c : qAsConst(m_components)) {
            disconnect(c, &QObject::destroyed, this, nullptr);
            aggregateMap().remove(c);
        }
        components = m_components;
        m_components.clear();
        aggregateMap().remove(this);
    }
    // Deletion happens after the lock is released, so component destructors can take it again.
    qDeleteAll(components);
}

bool Aggregate::add(QObject *component)
{
    if (!component)
        return false;
    {
        QMutexLocker lock(&mapLock());
        if (aggregateMap().contains(component))
            return false;
        m_components.append(component);
        aggregateMap().insert(component, this);
    }
    connect(component, &QObject::destroyed, this, &Aggregate::componentDestroyed);
    emit changed();
    return true;
}

void Aggregate::remove(QObject *component)
{
    if (!component)
        return;
    {
        QMutexLocker lock(&mapLock());
        // The self entry from the constructor would otherwise let an aggregate remove itself.
        if (aggregateMap().value(component) != this || component == this)
            return;
        m_components.removeAll(component);
        aggregateMap().remove(component);
    }
    disconnect(component, &QObject::destroyed, this, nullptr);
    emit changed();
}

QList<QObject *> Aggregate::components() const
{
    QMutexLocker lock(&mapLock());
    return m_components;
}

Aggregate *Aggregate::parentAggregate(QObject *obj)
{
    QMutexLocker lock(&mapLock());
    return aggregateMap().value(obj, nullptr);
}

void Aggregate::componentDestroyed(QObject *obj)
{
    {
        QMutexLocker lock(&mapLock());
        m_components.removeAll(obj);
        aggregateMap().remove(obj);
    }
    emit changed();
}

} // namespace Aggregation
