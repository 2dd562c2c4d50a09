#ifndef SQLQUERYMODEL_H
#define SQLQUERYMODEL_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>

// A table model whose content can also be the result of any statement; the
// database object fills its combo, user and log views with it.
class SqlQueryModel : public QSqlTableModel
{
    Q_OBJECT
public:
    SqlQueryModel(QObject *parent, QSqlDatabase db);

    void setQuery(const QString &query, const QSqlDatabase &db);
    void setQuery(const QSqlQuery &query);

    // Drops the shown result, which belongs to the connection's driver, before
    // that connection goes away.
    void releaseQuery();
};

#endif
