// Single-cell updates of the channel, tag and alarm tables, addressed by model
// column and row id, as the editors of the item models send them.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Model column -> table column. The model order differs from the table order
// (protocol type is column 4 of the channel model), so this map is the only truth.
const char *const kChannelColumns[] = {
    "kanal_id",   "kanal_name",    "mediatype_id", "sockettype_id", "protocoltype_id", "serverip",
    "serverport", "listenport",    "filterip",     "comport",       "baudrate",        "databit",
    "stopbit",    "paritytype_id", "responseto",   "connectionto",  "frameto",         "groupid",
    "station",    "enabled",       "logicpropath", "description",
};

// column 3 of the tag model shows the channel name, which the table does not store
const char *const kTagColumns[] = {
    "tag_id",         "tagname",       "polfreq",     "",            "deviceaddress",  "variableaddress",
    "variablesize",   "variabletype",  "macro",       "kanal_id",    "islogging",      "privilegelevel",
    "tagtype",        "schedulerindex", "loggingfreq", "loggingmethod", "readRight1",   "readRight2",
    "writeRight1",    "writeRight2",   "keywords",    "enabled",     "description",    "unitname",
    "protocolobjecttype",
};

const char *const kAlarmColumns[] = {
    "alarm_id",   "alarm_name", "alarm_desc", "alarm_class",  "enabled",       "ackrequired", "islogging",
    "tag_id",     "alarm_type", "alarm_level", "comp_type",   "limitVal",      "checkVal1",   "checkVal2",
    "limit_tag_id", "limit_tag2_id", "readRight1", "readRight2", "subscribers",
};

template <size_t N>
QString columnAt(const char *const (&map)[N], int index)
{
    if (index < 0 || index >= int(N))
        return QString();
    return QLatin1String(map[index]);
}

} // namespace

QString ProjectDatabase::indexToChannellistColumn(int index)
{
    return columnAt(kChannelColumns, index);
}

QString ProjectDatabase::indexToTaglistColumn(int index)
{
    return columnAt(kTagColumns, index);
}

QString ProjectDatabase::indexToAlarmlistColumn(int index)
{
    return columnAt(kAlarmColumns, index);
}

namespace {

struct CellTarget
{
    QString table;
    QString key;
    QString column;
};

} // namespace

// Table, key and column come only from the maps above; the value and the id are bound.
static void runCellUpdate(QSqlDatabase &db, const CellTarget &t, const QString &value, const QString &id,
                          bool logStatement)
{
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? ").arg(t.table, t.column, t.key);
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
    }
}

static CellTarget cellTarget(ProjectDatabase *pdb, SQL_TABLE_ID tableName, int index)
{
    CellTarget t;
    switch (tableName) {
    case SQL_CHANNEL_TABLE:
        t = {QStringLiteral("channels"), QStringLiteral("kanal_id"), pdb->indexToChannellistColumn(index)};
        break;
    case SQL_TAG_TABLE:
        t = {QStringLiteral("tags"), QStringLiteral("tag_id"), pdb->indexToTaglistColumn(index)};
        break;
    case SQL_ALARM_TABLE:
        t = {QStringLiteral("alarms"), QStringLiteral("alarm_id"), pdb->indexToAlarmlistColumn(index)};
        break;
    default:
        break; // all empty: the statement fails and is logged
    }
    return t;
}

void ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, int val)
{
    if (!inConnectionThread("queryCommand"))
        return;
    runCellUpdate(m_db, cellTarget(this, tableName, index), QString::number(val), QString::number(elementID), false);
}

void ProjectDatabase::queryCommand(SQL_TABLE_ID tableName, int index, int elementID, QString val)
{
    if (!inConnectionThread("queryCommand"))
        return;
    runCellUpdate(m_db, cellTarget(this, tableName, index), val, QString::number(elementID), true);
}
