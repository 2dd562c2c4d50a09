/*
 * Interns names as numbers in one mutex-guarded registry, built on first use. The first use of a
 * name takes the next free number from 1000 up; later uses return the same number, and name()
 * looks it up again. Number 0 is the invalid id, given to an empty name. The edit-mode type is
 * registered in advance under its fixed number.
 */
#include "id.h"

#include <QHash>
#include <QMutex>
#include <QVector>

namespace Core {

namespace {
struct Registry
{
    QMutex lock;
    QHash<QByteArray, int> numbers;
    QHash<int, QByteArray> names;
    int next = 1000; // below: fixed numbers the host hands out itself

    Registry()
    {
        numbers.insert(Constants::MODE_EDIT_TYPE, Constants::MODE_EDIT_TYPE_UID);
        names.insert(Constants::MODE_EDIT_TYPE_UID, Constants::MODE_EDIT_TYPE);
    }

    int intern(const QByteArray &name)
    {
        if (name.isEmpty())
            return 0;
        QMutexLocker l(&lock);
        auto it = numbers.constFind(name);
        if (it != numbers.constEnd())
            return it.value();
        // Numbers grow by one per new name, so the first two new names get 1000 and 1001.
        const int id = next++;
        numbers.insert(name, id);
        names.insert(id, name);
        return id;
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

Id::Id(const char *name)
    : m_id(registry().intern(QByteArray(name)))
{
}

Id::Id(const QByteArray &name)
    : m_id(registry().intern(name))
{
}

Id Id::fromString(const QString &name)
{
    return Id(name.toUtf8());
}

Id Id::fromName(const QByteArray &name)
{
    return Id(name);
}

Id Id::fromUniqueIdentifier(int uid)
{
    Registry &r = registry();
    QMutexLocker l(&r.lock);
    Id id;
    // An unregistered number gives an invalid id rather than one whose name() would be empty.
    if (r.names.contains(uid))
        id.m_id = uid;
    return id;
}

QByteArray Id::name() const
{
    Registry &r = registry();
    QMutexLocker l(&r.lock);
    return r.names.value(m_id);
}

QString Id::toString() const
{
    return QString::fromUtf8(name());
}

bool Id::operator==(const char *name) const
{
    return this->name() == name;
}

} // namespace Core
