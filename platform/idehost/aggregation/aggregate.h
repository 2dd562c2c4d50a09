#ifndef AGGREGATION_AGGREGATE_H
#define AGGREGATION_AGGREGATE_H

#include <QList>
#include <QObject>

namespace Aggregation {

// Several objects that answer as one: query<T>() on any of them finds a
// component of class T. The aggregate owns its components and deletes them
// with itself; a component deleted on its own simply leaves it.
class Aggregate : public QObject
{
    Q_OBJECT
public:
    explicit Aggregate(QObject *parent = nullptr);
    ~Aggregate() override;

    // False when the object is null or already in an aggregate (this one included).
    bool add(QObject *component);
    void remove(QObject *component);
    QList<QObject *> components() const;

    template<typename T>
    T *component() const
    {
        for (QObject *c : components()) {
            if (T *t = qobject_cast<T *>(c))
                return t;
        }
        return nullptr;
    }

    // The aggregate that holds obj, or null.
    static Aggregate *parentAggregate(QObject *obj);

signals:
    void changed();

private:
    void componentDestroyed(QObject *obj);

    QList<QObject *> m_components;
};

// obj itself when it is a T, else the first T of its aggregate, else null.
template<typename T>
T *query(QObject *obj)
{
    if (!obj)
        return nullptr;
    if (T *t = qobject_cast<T *>(obj))
        return t;
    if (Aggregate *a = Aggregate::parentAggregate(obj))
        return a->component<T>();
    return nullptr;
}

} // namespace Aggregation

#endif
