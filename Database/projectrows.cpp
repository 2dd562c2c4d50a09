/*
 * Builds the SQL text for the channels, tags and alarms tables and converts between their rows and
 * records, with every step driven by the per-table column name arrays from the header. Statements,
 * binders and readers all index those arrays through the same Column enumerators. The ":"-prefixed
 * names that insertStatement emits are therefore the placeholders the binders fill, and
 * selectStatement lists the columns in the positions the readers read. Readers take values by
 * position, so the query must be on a row whose columns follow selectStatement's order. cellColumn
 * turns an item model's column into the table column a cell edit writes.
 */
#include "projectrows.h"

#include <QDebug>
#include <QSqlError>

#include "subscriberlist.h"

namespace projectrows {

// ---------------------------------------------------------------------------
// Conversions

int toInt(const QSqlQuery &q, int col, int def)
{
    // An invalid value means the current record has no column `col`, and only that case gives
    // `def`; a NULL goes through QVariant's conversion and yields 0.
    const QVariant v = q.value(col);
    return v.isValid() ? v.toInt() : def;
}

qint64 toInt64(const QSqlQuery &q, int col, qint64 def)
{
    const QVariant v = q.value(col);
    return v.isValid() ? v.toLongLong() : def;
}

quint32 toUInt32(const QSqlQuery &q, int col)
{
    // The 64-bit value is cut to 32 bits, so a stored -1 reads as 4294967295 and 4294967296 reads
    // as 0.
    return static_cast<quint32>(toInt64(q, col));
}

double toDouble(const QSqlQuery &q, int col, double def)
{
    const QVariant v = q.value(col);
    return v.isValid() ? v.toDouble() : def;
}

QString toText(const QSqlQuery &q, int col, const QString &def)
{
    const QVariant v = q.value(col);
    if (!v.isValid())
        return def;
    // NULL deliberately gives the empty text, not `def`: `def` applies only when the column is
    // absent, which readChannel's station default relies on.
    return v.isNull() ? QString() : v.toString();
}

bool toBool(const QSqlQuery &q, int col, bool def)
{
    // The checks run in order: absent column, NULL, native bool, the listed words, then a numeric
    // reading.
    const QVariant v = q.value(col);
    if (!v.isValid())
        return def;
    if (v.isNull())
        return false;
    if (v.type() == QVariant::Bool)
        return v.toBool();
    if (v.type() == QVariant::String) {
        // Case and surrounding blanks are ignored, so " T " reads as true; a blank text reads as
        // false.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s.isEmpty())
            return false;
    }
    // Any other text is read as a number, so "2" gives true, while "yes" does not parse and gives
    // 0, hence false.
    return v.toLongLong() != 0;
}

namespace {

// The low 8 bits of the column's integer.
quint8 lowByte(const QSqlQuery &q, int col)
{
    // The value is masked, not range-checked: 300 gives 44 and -1 gives 255.
    return static_cast<quint8>(toInt(q, col) & 0xFF);
}

// The column's text as a 16-bit number (unsigned or signed), cut to 8 bits; 0 when it is not one.
quint8 unsigned8FromText(const QSqlQuery &q, int col)
{
    bool ok = false;
    // "300" gives 44, while "-1" or "70000" fail the unsigned 16-bit parse and give 0.
    const ushort n = q.value(col).toString().trimmed().toUShort(&ok);
    return ok ? quint8(n & 0xFF) : 0;
}

quint8 signed8FromText(const QSqlQuery &q, int col)
{
    bool ok = false;
    // "-1" parses and masks to 255, which callers cast back to qint8 as -1; "40000" overflows a
    // short and gives 0.
    const short n = q.value(col).toString().trimmed().toShort(&ok);
    return ok ? quint8(n & 0xFF) : 0;
}

qint64 int64FromText(const QSqlQuery &q, int col)
{
    bool ok = false;
    const qint64 n = q.value(col).toString().trimmed().toLongLong(&ok);
    // Empty or non-numeric text gives 0.
    return ok ? n : 0;
}

template <size_t N>
QString columnList(const char *const (&columns)[N], bool withKey, const char *prefix)
{
    QStringList names;
    // Skipping index 0 drops the key, which relies on every column list starting with its key
    // column (kanal_id, tag_id, alarm_id). For tags with prefix ":" and no key this gives
    // ":tagname, :kanal_id, ...".
    for (size_t i = withKey ? 0 : 1; i < N; ++i)
        names << QLatin1String(prefix) + QLatin1String(columns[i]);
    return names.join(QStringLiteral(", "));
}

QString columnsOf(SQL_TABLE_ID table, bool withKey, const char *prefix)
{
    switch (table) {
    case SQL_CHANNEL_TABLE:
        return columnList(channel::kColumns, withKey, prefix);
    case SQL_TAG_TABLE:
        return columnList(tag::kColumns, withKey, prefix);
    case SQL_ALARM_TABLE:
        return columnList(alarm::kColumns, withKey, prefix);
    }
    // An unknown table id yields an empty column list inside whatever statement is built from it.
    return QString();
}

QString placeholder(const char *column)
{
    // Binders and insertStatement both derive names from the same kColumns entries, so
    // "kanal_name" is always bound as ":kanal_name".
    return QLatin1Char(':') + QLatin1String(column);
}

} // namespace

// ---------------------------------------------------------------------------
// Tables, model columns and statements

QString tableName(SQL_TABLE_ID table)
{
    switch (table) {
    case SQL_CHANNEL_TABLE:
        return QStringLiteral("channels");
    case SQL_TAG_TABLE:
        return QStringLiteral("tags");
    case SQL_ALARM_TABLE:
        return QStringLiteral("alarms");
    }
    return QString();
}

QString keyColumn(SQL_TABLE_ID table)
{
    switch (table) {
    case SQL_CHANNEL_TABLE:
        return QLatin1String(channel::kColumns[channel::kanal_id]);
    case SQL_TAG_TABLE:
        return QLatin1String(tag::kColumns[tag::tag_id]);
    case SQL_ALARM_TABLE:
        return QLatin1String(alarm::kColumns[alarm::alarm_id]);
    }
    return QString();
}

QString cellColumn(SQL_TABLE_ID table, int modelColumn)
{
    auto pick = [modelColumn](const int *map, int size, const char *const *names) {
        // Negative or out-of-range model columns, and model columns mapped to kNoColumn, all give
        // the empty text. For tags, model column 3 gives "" and model column 9 gives "kanal_id".
        if (modelColumn < 0 || modelColumn >= size || map[modelColumn] == kNoColumn)
            return QString();
        return QString::fromLatin1(names[map[modelColumn]]);
    };
    switch (table) {
    case SQL_CHANNEL_TABLE:
        return pick(kChannelModelColumn, kChannelModelColumns, channel::kColumns);
    case SQL_TAG_TABLE:
        return pick(kTagModelColumn, kTagModelColumns, tag::kColumns);
    case SQL_ALARM_TABLE:
        return pick(kAlarmModelColumn, kAlarmModelColumns, alarm::kColumns);
    }
    return QString();
}

QString selectStatement(SQL_TABLE_ID table)
{
    // The key is included and the enum order kept, so result position N holds the column whose
    // enumerator is N.
    return QStringLiteral("SELECT %1 FROM %2").arg(columnsOf(table, true, ""), tableName(table));
}

QString selectByKeyStatement(SQL_TABLE_ID table)
{
    // Both %1 markers take the key name, as in " WHERE tag_id = :tag_id"; the caller binds
    // placeholder(keyColumn) before executing.
    return selectStatement(table) + QStringLiteral(" WHERE %1 = :%1").arg(keyColumn(table));
}

QString insertStatement(SQL_TABLE_ID table, bool withId)
{
    // Call the matching binder with the same `withId` so that the key placeholder is bound exactly
    // when the text contains it.
    return QStringLiteral("INSERT INTO %1( %2 ) values( %3 )")
        .arg(tableName(table), columnsOf(table, withId, ""), columnsOf(table, withId, ":"));
}

// ---------------------------------------------------------------------------
// Binders

void bindChannel(QSqlQuery &q, const pKanalDef_t &c, bool withId)
{
    using namespace channel;
    // Enumerations are bound as int and booleans as 1 or 0; the readers read them back by position
    // with toInt and toBool.
    auto bind = [&q](Column column, const QVariant &value) { q.bindValue(placeholder(kColumns[column]), value); };
    if (withId)
        bind(kanal_id, c.Id);
    bind(kanal_name, c.Name);
    bind(mediatype_id, int(c.MediaType));
    bind(sockettype_id, int(c.SocketType));
    bind(paritytype_id, int(c.Paritybit));
    bind(protocoltype_id, int(c.ProtokolType));
    bind(serverport, c.ServerPORT);
    bind(listenport, c.ListenPORT);
    bind(serverip, c.ServerIP);
    bind(filterip, c.FilterIP);
    bind(comport, c.Comport);
    bind(baudrate, c.Baudrate);
    bind(databit, c.Databit);
    bind(stopbit, c.Stopbit);
    bind(responseto, c.ResponseTimeout);
    bind(connectionto, c.ConnectionTimeout);
    bind(frameto, c.FrameTimeout);
    bind(groupid, c.GroupID);
    bind(station, c.Station);
    bind(enabled, c.Enabled ? 1 : 0);
    bind(logicpropath, c.LogicProPath);
    bind(description, c.Description);
}

void bindTag(QSqlQuery &q, const pEtiketDef_t &t, bool withId)
{
    using namespace tag;
    auto bind = [&q](Column column, const QVariant &value) { q.bindValue(placeholder(kColumns[column]), value); };
    if (withId)
        bind(tag_id, t.Id);
    bind(tagname, t.Name);
    bind(kanal_id, t.Kanal_Id);
    bind(polfreq, t.PollFrequency);
    bind(deviceaddress, t.DeviceAddress);
    bind(variableaddress, t.VariableAddress);
    bind(variablesize, t.VariableSize);
    bind(variabletype, int(t.VariableType));
    bind(macro, t.Macro);
    bind(islogging, int(t.IsLogging));
    bind(privilegelevel, int(t.PriLevel));
    bind(tagtype, int(t.TagType));
    bind(schedulerindex, int(t.SchedulerIndex));
    bind(loggingfreq, t.LoggingFreq);
    bind(loggingmethod, t.LoggingMethod);
    bind(readRight1, t.ReadRight1);
    bind(readRight2, t.ReadRight2);
    bind(writeRight1, t.WriteRight1);
    bind(writeRight2, t.WriteRight2);
    bind(keywords, t.Keywords);
    bind(enabled, t.Enabled ? 1 : 0);
    bind(description, t.Description);
    bind(unitname, t.UnitName);
    bind(protocolobjecttype, int(t.Protocolobjecttype));
}

void bindAlarm(QSqlQuery &q, const pAlarmItem_t &a, bool withId)
{
    using namespace alarm;
    auto bind = [&q](Column column, const QVariant &value) { q.bindValue(placeholder(kColumns[column]), value); };
    if (withId)
        bind(alarm_id, a.Id);
    bind(alarm_name, a.alarm_name);
    bind(alarm_desc, a.alarm_desc);
    bind(alarm_class, a.alarm_class);
    bind(enabled, int(a.enabled));
    bind(ackrequired, int(a.ackrequired));
    bind(islogging, int(a.islogging));
    bind(tag_id, a.tagID);
    bind(alarm_type, int(a.alarm_type));
    bind(alarm_level, int(a.alarm_level));
    bind(comp_type, int(a.comp_type));
    bind(limitVal, a.limitVal);
    bind(checkVal1, a.checkVal1);
    bind(checkVal2, a.checkVal2);
    bind(limit_tag_id, a.limit_tag_id);
    bind(limit_tag2_id, a.limit_tag2_id);
    bind(readRight1, a.readRight1);
    bind(readRight2, a.readRight2);
    // fillAlarm reads this text back with SubscriberList::parse.
    bind(subscribers, SubscriberList::format(a.subscribers, QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// Readers

pKanalDef_t readChannel(const QSqlQuery &q)
{
    using namespace channel;
    // Every field is read from its enum position, so a row selected in a different column order is
    // misread without any error.
    pKanalDef_t c;
    c.Id = toInt(q, kanal_id);
    c.Name = toText(q, kanal_name);
    c.MediaType = static_cast<Media_Type>(toInt(q, mediatype_id));
    c.SocketType = static_cast<Socket_Type>(toInt(q, sockettype_id));
    c.Paritybit = static_cast<Parity>(toInt(q, paritytype_id));
    c.ProtokolType = static_cast<Protocol_Type>(toInt(q, protocoltype_id));
    c.ServerPORT = toUInt32(q, serverport);
    c.ListenPORT = toUInt32(q, listenport);
    c.ServerIP = toText(q, serverip);
    c.FilterIP = toText(q, filterip);
    c.Comport = toUInt32(q, comport);
    c.Baudrate = toUInt32(q, baudrate);
    c.Databit = toUInt32(q, databit);
    c.Stopbit = toUInt32(q, stopbit);
    c.ResponseTimeout = toUInt32(q, responseto);
    c.ConnectionTimeout = toUInt32(q, connectionto);
    c.FrameTimeout = toUInt32(q, frameto);
    c.GroupID = toInt(q, groupid);
    // a NULL station is empty; only a row without the column reads "General"
    c.Station = toText(q, station, QCoreApplication::translate("ProjectDatabase", "General"));
    // A missing column gives enabled; a NULL gives disabled, via toBool.
    c.Enabled = toBool(q, enabled, true);
    c.LogicProPath = toText(q, logicpropath);
    c.Description = toText(q, description);
    return c;
}

void fillTag(const QSqlQuery &q, pEtiketDef_t &t, ReadOptions options)
{
    using namespace tag;
    // When both options are set, NumbersThroughText takes precedence for IsLogging.
    const bool viaText = options.testFlag(NumbersThroughText);
    t.Id = toInt(q, tag_id);
    t.Name = toText(q, tagname);
    t.Kanal_Id = toInt(q, kanal_id);
    t.PollFrequency = toInt(q, polfreq);
    t.DeviceAddress = toText(q, deviceaddress);
    t.VariableAddress = toText(q, variableaddress);
    t.VariableSize = toInt(q, variablesize);
    t.VariableType = static_cast<Variable_Type>(toInt(q, variabletype));
    t.Macro = toText(q, macro);
    // A stored 257 reads as 1 through text, as 0 under LoggingFlagExactlyOne, and as 1 through
    // lowByte.
    if (viaText)
        t.IsLogging = unsigned8FromText(q, islogging);
    else if (options.testFlag(LoggingFlagExactlyOne))
        t.IsLogging = toInt(q, islogging) == 1 ? 1 : 0;
    else
        t.IsLogging = lowByte(q, islogging);
    t.PriLevel = viaText ? unsigned8FromText(q, privilegelevel) : lowByte(q, privilegelevel);
    t.TagType = static_cast<qint8>(viaText ? signed8FromText(q, tagtype) : lowByte(q, tagtype));
    t.SchedulerIndex = static_cast<qint8>(viaText ? signed8FromText(q, schedulerindex) : lowByte(q, schedulerindex));
    t.LoggingFreq = toDouble(q, loggingfreq);
    // QString::toInt returns 0 when the text is not a number.
    t.LoggingMethod = viaText ? q.value(loggingmethod).toString().trimmed().toInt() : toInt(q, loggingmethod);
    t.ReadRight1 = viaText ? int64FromText(q, readRight1) : toInt64(q, readRight1);
    t.ReadRight2 = viaText ? int64FromText(q, readRight2) : toInt64(q, readRight2);
    t.WriteRight1 = viaText ? int64FromText(q, writeRight1) : toInt64(q, writeRight1);
    t.WriteRight2 = viaText ? int64FromText(q, writeRight2) : toInt64(q, writeRight2);
    t.Keywords = toText(q, keywords);
    t.Enabled = toBool(q, enabled, true);
    t.Description = toText(q, description);
    t.UnitName = toText(q, unitname);
    // Unlike the other 8-bit fields, this one is always masked from the integer, whatever the
    // options.
    t.Protocolobjecttype = static_cast<qint8>(lowByte(q, protocolobjecttype));
}

pEtiketDef_t readTag(const QSqlQuery &q, ReadOptions options)
{
    // Fields that the table does not hold keep the values of a default-constructed record.
    pEtiketDef_t t;
    fillTag(q, t, options);
    return t;
}

void fillAlarm(const QSqlQuery &q, pAlarmItem_t &a)
{
    using namespace alarm;
    a.Id = toInt(q, alarm_id);
    a.alarm_name = toText(q, alarm_name);
    a.alarm_desc = toText(q, alarm_desc);
    a.alarm_class = toText(q, alarm_class);
    // Each 8-bit field is masked and then reinterpreted as signed, so a stored 200 becomes -56.
    a.enabled = static_cast<qint8>(lowByte(q, enabled));
    a.ackrequired = static_cast<qint8>(lowByte(q, ackrequired));
    a.islogging = static_cast<qint8>(lowByte(q, islogging));
    a.tagID = toInt(q, tag_id);
    a.alarm_type = static_cast<qint8>(lowByte(q, alarm_type));
    a.alarm_level = static_cast<qint8>(lowByte(q, alarm_level));
    a.comp_type = static_cast<qint8>(lowByte(q, comp_type));
    a.limitVal = toDouble(q, limitVal);
    a.checkVal1 = toDouble(q, checkVal1);
    a.checkVal2 = toDouble(q, checkVal2);
    a.limit_tag_id = toInt(q, limit_tag_id);
    a.limit_tag2_id = toInt(q, limit_tag2_id);
    a.readRight1 = toInt64(q, readRight1);
    a.readRight2 = toInt64(q, readRight2);
    // Appends to the existing list rather than replacing it, so reusing a filled record
    // accumulates subscribers.
    a.subscribers.append(SubscriberList::parse(toText(q, subscribers)));
    // The state is not a table column; every load starts the alarm idle.
    a.currentState = ALRM_STATE_IDLE;
}

pAlarmItem_t readAlarm(const QSqlQuery &q)
{
    pAlarmItem_t a;
    // Starting from a fresh record keeps the appended subscriber list equal to the row's list.
    fillAlarm(q, a);
    return a;
}

void logFailure(const QSqlQuery &q, const QString &sql)
{
    // The driver's error text is printed before the statement, both unquoted by noquote().
    qDebug().noquote() << q.lastError().text();
    qDebug().noquote() << sql;
}

} // namespace projectrows
