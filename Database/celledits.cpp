// Single-cell updates of the channel, tag and alarm tables, addressed by model
// column and row id, as the editors of the item models send them.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include "projectrows.h"

QString ProjectDatabase::indexToChannellistColumn(int index)
{
    return projectrows::cellColumn(SQL_CHANNEL_TABLE, index);
}

QString ProjectDatabase::indexToTaglistColumn(int index)
{
    return projectrows::cellColumn(SQL_TAG_TABLE, index);
}

QString ProjectDatabase::indexToAlarmlistColumn(int index)
{
    return projectrows::cellColumn(SQL_ALARM_TABLE, index);
}

namespace {

// The cell UPDATE of a column: table, key and column come only from the
// column lists; the value and the id are bound.
QString cellUpdateStatement(SQL_TABLE_ID table, int index)
{
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? ")
        .arg(projectrows::tableName(table), projectrows::cellColumn(table, index), projectrows::keyColumn(table));
}

bool runCellUpdate(QSqlQuery q, const QString &value, const QString &id, bool logStatement)
{
    const QString sql = q.lastQuery();
    if (logStatement)
        qDebug().noquote().nospace() << " sql: " << sql;
    q.bindValue(0, value, QSql::In);
    q.bindValue(1, id, QSql::In);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote().nospace() << "sql: " << sql;
        return false;
    }
    q.finish(); // SQLite: the kept statement lets go of the file
    return true;
}

} // namespace

bool ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, int val)
{
    if (!inConnectionThread("queryCommand"))
        return false;
    return runCellUpdate(preparedQuery(cellUpdateStatement(tableName, index)), QString::number(val),
                         QString::number(elementID), false);
}

bool ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, QString val)
{
    if (!inConnectionThread("queryCommand"))
        return false;
    return runCellUpdate(preparedQuery(cellUpdateStatement(tableName, index)), val, QString::number(elementID), true);
}
