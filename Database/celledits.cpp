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

// Table, key and column come only from the column lists; the value and the id are bound.
bool runCellUpdate(QSqlDatabase &db, SQL_TABLE_ID table, int index, const QString &value, const QString &id,
                   bool logStatement)
{
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? ")
                            .arg(projectrows::tableName(table), projectrows::cellColumn(table, index),
                                 projectrows::keyColumn(table));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(0, value, QSql::In);
    q.bindValue(1, id, QSql::In);
    if (logStatement)
        qDebug().noquote().nospace() << " sql: " << sql;
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote().nospace() << "sql: " << sql;
        return false;
    }
    return true;
}

} // namespace

bool ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, int val)
{
    if (!inConnectionThread("queryCommand"))
        return false;
    return runCellUpdate(m_db, tableName, index, QString::number(val), QString::number(elementID), false);
}

bool ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, QString val)
{
    if (!inConnectionThread("queryCommand"))
        return false;
    return runCellUpdate(m_db, tableName, index, val, QString::number(elementID), true);
}
