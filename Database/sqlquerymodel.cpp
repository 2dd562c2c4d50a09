#include "sqlquerymodel.h"

namespace {

// The base class keeps a connection handle for its table operations, which this
// model never uses. Holding the object's named connection would pin it in the
// registry when the object reconnects in its worker thread or disconnects, so the
// base gets a handle of the same driver that no registry knows.
class DetachedDatabase : public QSqlDatabase
{
public:
    explicit DetachedDatabase(const QString &type)
        : QSqlDatabase(type)
    {
    }
};

QSqlDatabase detachedHandle(const QSqlDatabase &db)
{
    const QString type = db.driverName().isEmpty() ? QStringLiteral("QSQLITE") : db.driverName();
    return DetachedDatabase(type);
}

} // namespace

SqlQueryModel::SqlQueryModel(QObject *parent, QSqlDatabase db)
    : QSqlTableModel(parent, detachedHandle(db))
{
}

void SqlQueryModel::setQuery(const QString &query, const QSqlDatabase &db)
{
    QSqlTableModel::setQuery(QSqlQuery(query, db));
}

void SqlQueryModel::setQuery(const QSqlQuery &query)
{
    QSqlTableModel::setQuery(query);
}

void SqlQueryModel::releaseQuery()
{
    // an empty query of the model's own handle: a later clear() or setQuery()
    // never touches the driver of a removed connection
    QSqlTableModel::setQuery(QSqlQuery(database()));
}
